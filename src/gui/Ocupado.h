#pragma once
// While an operation waits on the network or the printer the window keeps
// painting, shows the busy cursor and takes no input. Input that arrives
// meanwhile is dropped, not queued: a second press of "Procesar" made while a
// payment runs must not start a second payment once the first one ends.
//
//   Ocupado ocupado;            // busy from here to the end of the scope
//   ...  Ocupado::repintar();   // between steps of a long operation
#include <QObject>

class Ocupado : public QObject {
    Q_OBJECT
public:
    Ocupado();
    ~Ocupado() override;
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

    // Lets paint and other window-system events through, no user input.
    static void repintar();
    static bool activo();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
