#pragma once
// The expressions a template's texts and variables may hold: the few forms a
// simple report uses, each recognised exactly; anything else is refused with
// the reason, never guessed at.
//
//   'texto'               a string ('' inside stands for one quote); a number
//   dbReporte."COLUMNA"   a column of the bound data set
//   Nombre                a variable (of the template, set by the module, or a
//                         value the report computes per row)
//   Date  Time            the moment the report was prepared
//   Page#  TotalPages#    page number, page count (Page, TotalPages too)
//   Line#                 the row's number within the data band (Line too)
// Any of them may come wrapped in <...>, as the designer writes them.
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

struct Expresion {
    enum class Tipo { Literal, Campo, Variable, Fecha, Hora, Pagina, TotalPaginas, Linea };
    Tipo tipo = Tipo::Literal;
    QString texto;    // Literal: the text itself; otherwise the expression as written
    QString conjunto; // Campo: the data set's name
    QString nombre;   // Campo: the column; Variable: its name

    static Expresion literal(QString t) {
        Expresion e;
        e.texto = std::move(t);
        return e;
    }
    bool operator==(const Expresion&) const = default;
};

// Reads one expression (the inside of [...], or a variable's value). Returns
// nothing and fills `error` when the form is not one of the above.
std::optional<Expresion> leerExpresion(QStringView fuente, QString& error);

// Splits a text object's text into literal pieces and [expressions] (the
// delimiters may be others). Returns nothing and fills `error` on an
// expression that cannot be read or a bracket left open.
std::optional<std::vector<Expresion>> leerTexto(QStringView texto, QChar abre, QChar cierra, QString& error);

// A text as a string expression: enclosed in single quotes, each quote inside
// doubled, so any value (an apostrophe in a name) comes back out intact.
QString expresionTexto(const QString& valor);
