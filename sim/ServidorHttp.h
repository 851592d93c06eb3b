#pragma once
#include "ConexionHttp.h"

#include <QTcpServer>

// Listens on 127.0.0.1 only: the simulator is never reachable from another host.
class ServidorHttp : public QObject {
    Q_OBJECT
public:
    explicit ServidorHttp(ConexionHttp::Manejador manejador, QObject* padre = nullptr);
    bool escuchar(quint16 puerto, QString* error);
    quint16 puerto() const { return servidor_.serverPort(); }

private:
    QTcpServer servidor_;
    ConexionHttp::Manejador manejador_;
};
