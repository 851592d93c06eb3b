#pragma once
// One row of the top-up journal TRANSACCIONES_RED_IXO, every value already
// converted. A row is converted whole before it is written, so an answer that
// cannot be journalled throws before the data set is touched and leaves no
// half-filled row behind, now or at the next post.
#include "common/Dinero.h"
#include "common/FormatoRegional.h"
#include "net/ZNQws_recargas.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class ConjuntoDatos;

struct AsientoRecarga {
    // Null where the column is left NULL.
    QString TIPO_TRANSACCION;
    QVariant COD_SERVICIO;
    QVariant TELEFONO;
    Dinero MONTO;
    QString COD_VENDEDOR;
    QVariant COMPROBANTE;
    QDateTime FECHA;
    QString TRANSPROVEEDOR;
    QVariant RECIBO;
    QString SERIE;
    QVariant COMISION; // Dinero
    QVariant SALDO;    // Dinero
    QVariant ERROR_CODIGO;
    QString ERROR_DESCRIPCION;
    qlonglong RECARGA_ESTADO = 0;
    QString RECARGA_DETALLE;
    QString USUARIO_LOGUEADO;

    // The network's answer as the journal keeps it. `fecha` replaces the
    // answer's Fecha when set (a re-query journals the day it was made).
    // Throws ErrorConversion naming the output and its text: an empty or
    // non-numeric Servicio or ErrorCodigo, a Fecha that is not a date, a
    // numeric output that is not a number (or too large for its column).
    static AsientoRecarga desdeRespuesta(const ZNQws_recargas::ProcesoGeneralSalida& salida,
                                         const QString& usuarioLogueado, const QDateTime& fecha = {},
                                         const FormatoRegional& formato = FormatoRegional::actual());

    // Appends the row to TTransacciones and posts it (committed at once). On
    // any failure the data set drops the row and the error goes on.
    void registrar(ConjuntoDatos& TTransacciones) const;
};
