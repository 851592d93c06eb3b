#pragma once
// A value a template's expression works with: text, a number, a moment, a
// truth value, or nothing (a NULL column). Numbers are fixed point with four
// decimals, like the module's money: a total is the exact sum of its rows,
// never a binary fraction of it.
#include "common/FormatoRegional.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

struct Valor {
    enum class Tipo { Nulo, Texto, Numero, Fecha, Logico };
    enum class Parte { FechaHora, SoloFecha, SoloHora };
    static constexpr qint64 kEscala = 10'000;

    Tipo tipo = Tipo::Nulo;
    QString texto;       // Texto
    qint64 unidades = 0; // Numero: ten-thousandths; Logico: 0 or 1
    bool dinero = false; // a Numero that is money: shown "#,##0.00" unless formatted
    QDateTime momento;   // Fecha
    Parte parte = Parte::FechaHora;

    static Valor nulo() { return {}; }
    static Valor deTexto(QString t) {
        Valor v;
        v.tipo = Tipo::Texto;
        v.texto = std::move(t);
        return v;
    }
    static Valor deUnidades(qint64 u, bool dinero = false) {
        Valor v;
        v.tipo = Tipo::Numero;
        v.unidades = u;
        v.dinero = dinero;
        return v;
    }
    static Valor deEntero(qint64 n) { return deUnidades(n * kEscala); }
    static Valor deLogico(bool b) {
        Valor v;
        v.tipo = Tipo::Logico;
        v.unidades = b ? 1 : 0;
        return v;
    }
    static Valor deMomento(QDateTime m, Parte p = Parte::FechaHora) {
        Valor v;
        v.tipo = Tipo::Fecha;
        v.momento = std::move(m);
        v.parte = p;
        return v;
    }
    // A column's value as the data set gives it: text, integers, Dinero,
    // dates and timestamps (the data module's own timestamp type included).
    static Valor desdeVariant(const QVariant& v);

    bool esNulo() const { return tipo == Tipo::Nulo; }
    // How the value reads on the page without a display format: money
    // "#,##0.00", other numbers with the decimals they have, moments in the
    // terminal's formats.
    QString comoTexto(const FormatoRegional& f = FormatoRegional::actual()) const;
    // The value as a number: numbers and truth values as they are, a text
    // that reads as an amount (the terminal's separators, grouping optional).
    // Nothing for NULL, an empty text or anything else.
    std::optional<qint64> comoUnidades(const FormatoRegional& f = FormatoRegional::actual()) const;
    // For a condition: a truth value, or nothing when the value is not one.
    std::optional<bool> comoLogico() const;
};

// Plain decimal of ten-thousandths: no grouping, no trailing zeros ("1500",
// "-0.25").
QString textoUnidades(qint64 unidades, QChar separadorDecimal = QLatin1Char('.'));
