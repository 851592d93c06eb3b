/*
 * Reads a column value held in a QVariant as money, a date or a timestamp. Each function first
 * gives the empty result for NULL or blank text. It then switches on the variant's stored type and
 * falls through to noEs for any kind it does not accept. comoFechaHora goes through
 * comoMarcaTiempo, so the two accept exactly the same inputs.
 */
#include "ConversionColumna.h"

#include "common/Errores.h"

namespace {
// Only a text value is checked for blankness; a text of spaces alone, such as "   ", counts as
// NULL and gives zero money or a null date instead of an error.
bool vacio(const QVariant& v) {
    return v.isNull() || (v.userType() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// The message names the column, the value's text and what was expected, for example "IMPORTE:
// 'abc' no es un importe válido"; the raw text travels separately as the original.
[[noreturn]] void noEs(const char* que, const QVariant& v, const QString& columna) {
    const QString original = v.toString();
    throw ErrorConversion(QStringLiteral("%1: '%2' no es %3").arg(columna, original, QString::fromUtf8(que)),
                          original);
}
} // namespace

Dinero comoDinero(const QVariant& v, const QString& columna, const FormatoRegional& f) {
    if (vacio(v)) return {};
    switch (v.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
        // A whole number counts as colones, so qlonglong 500 becomes 500 colones.
        return Dinero::desdeColones(v.toLongLong());
    case QMetaType::QString:
        if (const auto d = Dinero::leer(v.toString(), f)) return *d;
        break;
    default:
        // Dinero is a registered custom type whose id is only known at run time, so it cannot be a
        // case label and is matched here instead.
        if (v.userType() == qMetaTypeId<Dinero>()) return v.value<Dinero>();
    }
    noEs("un importe válido", v, columna);
}

QDate comoFecha(const QVariant& v, const QString& columna, const FormatoRegional& f) {
    if (vacio(v)) return {};
    switch (v.userType()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString:
        // A text that does not parse in the regional short date format leaves d invalid and ends
        // in the conversion error, not in a null date.
        if (const QDate d = f.leerFecha(v.toString()); d.isValid()) return d;
        break;
    default:
        if (v.userType() == qMetaTypeId<MarcaTiempo>()) return v.value<MarcaTiempo>().fecha();
    }
    noEs("una fecha válida", v, columna);
}

MarcaTiempo comoMarcaTiempo(const QVariant& v, const QString& columna, const FormatoRegional& f) {
    if (vacio(v)) return {};
    switch (v.userType()) {
    case QMetaType::QDate:
        // A plain date becomes that day at midnight, fraction zero.
        return MarcaTiempo(v.toDate(), 0);
    case QMetaType::QDateTime:
        // An invalid QDateTime yields a null MarcaTiempo, which is rejected here rather than
        // returned as if it were NULL.
        if (const MarcaTiempo m = MarcaTiempo::desde(v.toDateTime()); !m.esNula()) return m;
        break;
    case QMetaType::QString: {
        const QDateTime dt =
            QDateTime::fromString(v.toString().trimmed(), f.fechaCorta + QLatin1Char(' ') + f.horaLarga);
        if (dt.isValid()) return MarcaTiempo::desde(dt);
        break;
    }
    default:
        if (v.userType() == qMetaTypeId<MarcaTiempo>()) return v.value<MarcaTiempo>();
    }
    noEs("una fecha y hora válida", v, columna);
}

QDateTime comoFechaHora(const QVariant& v, const QString& columna, const FormatoRegional& f) {
    return comoMarcaTiempo(v, columna, f).fechaHora();
}
