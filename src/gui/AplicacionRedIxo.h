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

    // The window's title, and the title of a message that brings none of its own.
    // Qt's display name is left unset on purpose: the platform would append it
    // to every window title ("Red Ixó — ..."), message boxes included.
    static inline const QString kTitulo = QStringLiteral("Red Ixó");

    // An exception that escapes an event handler is reported and the event loop
    // goes on with the next event.
    bool notify(QObject* receptor, QEvent* evento) override;

private:
    QTranslator traduccionQt_;
};
