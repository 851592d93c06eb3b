#pragma once
#include <QMap>
#include <QString>

// One injected fault: what it does (nombre), which requests it matches and
// how many it serves. Queued by POST /control/falla or attached in the data
// file to a phone number or a bill key.
struct Falla {
    QString nombre;
    QString op;                        // operation name, "wsdl", or empty for any
    QString servicio;                  // "recargas", "servicios" or empty for both
    int veces = 1;                     // 0: until cleared
    QMap<QString, QString> parametros; // ms, codigo, elementos, valor

    bool coincide(const QString& servicioPedido, const QString& opPedida) const {
        return (op.isEmpty() || op == opPedida) && (servicio.isEmpty() || servicio == servicioPedido);
    }
    QString parametro(const QString& n, const QString& porDefecto = {}) const {
        return parametros.value(n, porDefecto);
    }
    static bool conocida(const QString& nombre);
};
