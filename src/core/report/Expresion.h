#pragma once
// The expressions a template's texts, variables, group conditions and band
// filters hold, in the designer's own syntax (its Pascal-like expressions),
// read into a tree. What is not one of these forms is refused with the
// reason, never guessed at.
//
//   'texto'  #13  12.50  True  False   strings ('' for a quote), characters, numbers
//   dbReporte."COLUMNA"  <dbReporte."COLUMNA">   a column of the bound data set
//   Nombre  <Nombre>       a variable (of the template, set by the module, or a
//                          value the module computes per row); <...> may hold blanks
//   Date  Time  Now        the moment the report was prepared
//   Page#  TotalPages#     page number, page count (Page, TotalPages too)
//   Line#  LineThrough#    the row's number within its group / its data band
//   + - * / div mod        arithmetic; + joins texts
//   = <> < > <= >=  and or xor not   comparisons and logic, Pascal precedence
//   IIF(c, a, b)  FormatFloat(f, n)  FormatDateTime(f, d)  and a few more
//   SUM(expr, Banda[, flags])  COUNT(Banda[, flags])  MIN  MAX  AVG   totals
//
// A text's [expression] may end in " #n%2.2n", " #ddd/mm/yyyy" or " #bNo,Sí":
// the display format of that value.
#include "Formato.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

struct Expresion {
    enum class Tipo {
        Literal,      // a string
        Numero,       // a number as written
        Logico,       // True / False
        Campo,        // conjunto."nombre"
        Variable,     // nombre
        Fecha,        // Date
        Hora,         // Time
        Ahora,        // Now
        Pagina,       // Page#
        TotalPaginas, // TotalPages#
        Linea,        // Line#
        LineaTotal,   // LineThrough#
        Operacion,    // nombre: + - * / div mod = <> < > <= >= and or xor not neg; args: operands
        Funcion,      // nombre: the function, upper case; args
    };
    Tipo tipo = Tipo::Literal;
    QString texto;    // Literal: the text itself; Numero: its digits; otherwise the source as written
    QString conjunto; // Campo: the data set's name
    QString nombre;   // Campo: the column; Variable: its name; Operacion, Funcion: which
    std::vector<Expresion> args;
    FormatoVisual formato; // [expr #n...] in a text

    static Expresion literal(QString t) {
        Expresion e;
        e.texto = std::move(t);
        return e;
    }
    bool operator==(const Expresion&) const = default;
};

// The functions an expression may call, upper case.
const QStringList& funcionesAdmitidas();
bool esAgregado(const QString& funcion); // SUM COUNT MIN MAX AVG

// Reads one expression (the inside of [...], a variable's value, a group's
// condition). Returns nothing and fills `error` when it cannot be read.
std::optional<Expresion> leerExpresion(QStringView fuente, QString& error);

// Splits a text object's text into literal pieces and [expressions] (the
// delimiters may be others). Returns nothing and fills `error` on an
// expression that cannot be read or a bracket left open.
std::optional<std::vector<Expresion>> leerTexto(QStringView texto, QChar abre, QChar cierra, QString& error);

// A text as a string expression: enclosed in single quotes, each quote inside
// doubled, so any value (an apostrophe in a name) comes back out intact.
QString expresionTexto(const QString& valor);
