/*
 * Copies one dataset row into a value indexed by column name. Reads upper-case the requested name
 * before the lookup, so case does not matter. An inactive list or an out-of-range row gives an
 * unchosen receipt whose reads all return null.
 */
#include "Recibo.h"

#include "common/Errores.h"
#include "data/ConjuntoDatos.h"
#include "data/ConversionColumna.h"

Recibo Recibo::deLaLista(const ConjuntoDatos& lista, int fila) {
    Recibo r;
    if (!lista.activo() || fila < 0 || fila >= lista.filasLeidas()) return r;
    r.columnas_ = lista.columnas();
    r.valores_.reserve(r.columnas_.size());
    for (int i = 0; i < r.columnas_.size(); ++i)
        r.valores_ << lista.valorEn(fila, i);
    return r;
}

QVariant Recibo::valor(const QString& columna) const {
    if (!elegido()) return {};
    const qsizetype i = columnas_.indexOf(columna.toUpper());
    if (i < 0) throw ErrorBaseDatos(QStringLiteral("el recibo no tiene la columna %1").arg(columna));
    return valores_[i];
}

QDate Recibo::fecha(const QString& columna) const {
    return comoFecha(valor(columna), columna);
}
