#pragma once
// The single attachment to the host's database (`dbPVentas`). Owns the
// Firebird attachment; its transactions are separate objects bound to it.
#include <QString>

namespace Firebird {
class IAttachment;
}

class Conexion {
public:
    explicit Conexion(QString nombre) : nombre_(std::move(nombre)) {}
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // nombreBase is "server:path" (the server may carry a port, "localhost/3051").
    // Dialect 3, no connection character set: texts travel as Windows-1252 bytes.
    void conectar(const QString& nombreBase, const QString& usuario, const QString& clave);
    void desconectar();
    bool conectada() const { return att_ != nullptr; }
    // Asks the server whether the attachment is still alive; ErrorBaseDatos
    // (conexionPerdida) when it is not.
    void comprobar();
    const QString& nombre() const { return nombre_; }
    const QString& nombreBase() const { return nombreBase_; }

    Firebird::IAttachment* attachment() const { return att_; }

private:
    QString nombre_;
    QString nombreBase_;
    Firebird::IAttachment* att_ = nullptr;
};
