#pragma once
// SIGTERM, SIGINT and SIGHUP (the session ending, a `kill`) end the module the
// way "Cerrar" does: the event loop stops, the window and the data module are
// destroyed, open transactions are committed. The handler only writes a byte to
// a pipe; the rest happens on the user-interface thread.
//
// Installed after the connection: the Firebird client puts its own handlers on
// these signals at its first use, and they tear the connection down under the
// module's feet (a crash rather than a commit).
#include <QObject>

class QSocketNotifier;

class TerminacionOrdenada : public QObject {
    Q_OBJECT
public:
    explicit TerminacionOrdenada(QObject* parent = nullptr);
    ~TerminacionOrdenada() override; // puts the default actions back

private:
    void alLeer();
    QSocketNotifier* aviso_ = nullptr;
};
