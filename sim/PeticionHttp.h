#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

using CabecerasHttp = QList<QPair<QByteArray, QByteArray>>;

struct PeticionHttp {
    QByteArray metodo;
    QByteArray ruta; // request target as sent, query included
    QByteArray version;
    CabecerasHttp cabeceras; // order and spelling as received
    QByteArray cuerpo;

    // First header of that name, letter case ignored; empty when absent.
    QByteArray cabecera(QByteArrayView nombre) const {
        for (const auto& c : cabeceras)
            if (c.first.compare(nombre, Qt::CaseInsensitive) == 0) return c.second;
        return {};
    }
    bool tieneCabecera(QByteArrayView nombre) const {
        for (const auto& c : cabeceras)
            if (c.first.compare(nombre, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
};

struct RespuestaHttp {
    int estado = 200;
    QByteArray tipo = "text/xml; charset=utf-8";
    QByteArray cuerpo;
    int retrasoMs = 0;   // answer only after this long (the "slow network")
    bool cortar = false; // close the connection without answering
};
