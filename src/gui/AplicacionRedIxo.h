#pragma once
// The application object: Spanish standard buttons from Qt's own translations,
// the names the desktop knows the module by, and the process-wide error report
// around every event.
#include <QApplication>
#include <QTranslator>

class AplicacionRedIxo : public QApplication {
    Q_OBJECT
public:
    AplicacionRedIxo(int& argc, char** argv);

    // An exception that escapes an event handler is reported and the event loop
    // goes on with the next event.
    bool notify(QObject* receptor, QEvent* evento) override;

private:
    QTranslator traduccionQt_;
};
