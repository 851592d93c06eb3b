/*
 * Turns a data set's QVariant into a Valor, shows a Valor as text in the regional format, and
 * reads it back as fixed-point units or as a truth value.
 */
#include "Valor.h"

#include "common/Dinero.h"

// Checks run by exact meta type, so the first match decides; integers are scaled, 5 becoming 50000
// units.
Valor Valor::desdeVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return nulo();
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<QString>()) return deTexto(v.toString());
    if (t == QMetaType::fromType<Dinero>()) return deUnidades(v.value<Dinero>().unidades(), true);
    if (t == QMetaType::fromType<qlonglong>() || t == QMetaType::fromType<int>() ||
        t == QMetaType::fromType<qulonglong>() || t == QMetaType::fromType<uint>())
        return deEntero(v.toLongLong());
    if (t == QMetaType::fromType<bool>()) return deLogico(v.toBool());
    if (t == QMetaType::fromType<QDate>())
        return deMomento(QDateTime(v.toDate(), QTime(0, 0)), Parte::SoloFecha);
    if (t == QMetaType::fromType<QTime>())
        return deMomento(QDateTime(QDate(1899, 12, 30), v.toTime()), Parte::SoloHora);
    if (t == QMetaType::fromType<QDateTime>()) return deMomento(v.toDateTime());
    // A double is printed with four decimals and parsed back, so 0.1 gives "0.1000" and then 1000
    // units; text that will not parse stays text.
    if (t == QMetaType::fromType<double>()) {
        // Not a type the data module gives; read through its shortest text so
        // 0.1 stays 0.1.
        if (auto d = Dinero::leer(QString::number(v.toDouble(), 'f', 4), FormatoRegional()))
            return deUnidades(d->unidades());
        return deTexto(v.toString());
    }
    // The data module's own timestamp type converts itself.
    if (t.id() >= QMetaType::User && v.canConvert<QDateTime>()) return deMomento(v.toDateTime());
    return deTexto(v.toString());
}

QString textoUnidades(qint64 unidades, QChar separadorDecimal) {
    // Only the decimal separator is taken from the caller; every other setting is
    // FormatoRegional's default.
    FormatoRegional f;
    f.separadorDecimal = separadorDecimal;
    return Dinero::desdeUnidades(unidades).textoPlano(f);
}

QString Valor::comoTexto(const FormatoRegional& f) const {
    switch (tipo) {
    case Tipo::Nulo:
        return {};
    case Tipo::Texto:
        return texto;
    case Tipo::Numero:
        // Money uses the format's full rules; other numbers use only its decimal separator.
        return dinero ? Dinero::desdeUnidades(unidades).formatear(f)
                      : textoUnidades(unidades, f.separadorDecimal);
    case Tipo::Logico:
        // Truth values read "True" or "False" whatever the regional format.
        return unidades ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Fecha:
        switch (parte) {
        case Parte::SoloFecha:
            return f.fecha(momento.date());
        case Parte::SoloHora:
            return f.hora(momento.time());
        case Parte::FechaHora:
            return f.fechaHora(momento);
        }
    }
    return {};
}

std::optional<qint64> Valor::comoUnidades(const FormatoRegional& f) const {
    switch (tipo) {
    case Tipo::Numero:
    case Tipo::Logico:
        return unidades;
    case Tipo::Texto:
        // Text is parsed as an amount; text that does not parse gives nothing.
        if (auto d = Dinero::leer(texto, f)) return d->unidades();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<bool> Valor::comoLogico() const {
    if (tipo == Tipo::Logico) return unidades != 0;
    if (tipo == Tipo::Numero) return unidades != 0;
    // Only "true" and "false", in any case, count as truth values; a text such as "1" gives
    // nothing, as do dates and NULL.
    if (tipo == Tipo::Texto) {
        if (texto.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (texto.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    return std::nullopt;
}
