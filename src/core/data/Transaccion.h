#pragma once
// A transaction on the connection, started and ended many times over the run.
// Both of the module's transactions use read-committed, record-version,
// no-wait, read-write: they see the latest committed rows and fail at once on a
// lock conflict instead of waiting.
#include <QString>

namespace Firebird {
class ITransaction;
}
class Conexion;

class Transaccion {
public:
    Transaccion(QString nombre, Conexion& conexion) : nombre_(std::move(nombre)), conexion_(conexion) {}
    // A transaction still running here is rolled back: work is committed only
    // where someone decided it (the data module commits its own two at process
    // end, explicitly), never by an owner going away.
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    void iniciar();
    void iniciarSiHaceFalta() {
        if (!activa()) iniciar();
    }
    void confirmar(); // commit
    void revertir();  // rollback
    bool activa() const { return tra_ != nullptr; }
    const QString& nombre() const { return nombre_; }
    Conexion& conexion() const { return conexion_; }
    Firebird::ITransaction* handle() const { return tra_; }
    // Forget the handle without talking to the server (the attachment is gone).
    void abandonar();

private:
    QString nombre_;
    Conexion& conexion_;
    Firebird::ITransaction* tra_ = nullptr;
};
