#pragma once
#include "PeticionHttp.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>

// One client connection: parses HTTP/1.1 requests one after the other from the
// byte stream (keep-alive, Content-Length bodies) and writes the answers in
// order. Anything it cannot parse gets a 400 and the connection is closed; the
// simulator must survive whatever a test or a port scanner sends it.
class ConexionHttp : public QObject {
    Q_OBJECT
public:
    using Manejador = std::function<RespuestaHttp(const PeticionHttp&)>;
    ConexionHttp(QTcpSocket* socket, Manejador manejador, QObject* padre = nullptr);

    static constexpr qsizetype MaxCabeceras = 64 * 1024;
    static constexpr qsizetype MaxCuerpo = 4 * 1024 * 1024;

private:
    void leer();
    bool procesarUna(); // false: wait for more bytes or stop
    void rechazar(int estado, const QByteArray& razon);
    void escribir(const RespuestaHttp& r, bool mantener);

    QPointer<QTcpSocket> socket_;
    Manejador manejador_;
    QByteArray bufer_;
    bool esperandoRespuesta_ = false; // a delayed answer holds back the next request
    bool continuarEnviado_ = false;
    bool cerrando_ = false;
};
