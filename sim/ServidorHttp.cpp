/*
 * Accepts TCP connections on the loopback address. Each one goes, with the shared request handler,
 * to a ConexionHttp whose parent is this server.
 */
#include "ServidorHttp.h"

#include <QHostAddress>

ServidorHttp::ServidorHttp(ConexionHttp::Manejador manejador, QObject* padre)
    : QObject(padre), manejador_(std::move(manejador)) {
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = servidor_.nextPendingConnection())
            new ConexionHttp(s, manejador_, this);
    });
}

bool ServidorHttp::escuchar(quint16 puerto, QString* error) {
    if (servidor_.listen(QHostAddress::LocalHost, puerto)) return true;
    if (error) *error = servidor_.errorString();
    return false;
}
