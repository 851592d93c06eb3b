#pragma once
// What a template's script (ScriptText) would do, read without running it:
// the names it computes and the objects it changes. The engine runs no
// script; these lists let it refuse a text the script would have filled in
// (a total it accumulates) instead of printing a figure that looks real.
#include <QString>
#include <QStringList>

struct Guion {
    bool vacio = true;       // nothing but "begin end."
    QStringList variables;   // declared (var) or assigned (x := ..., Set('x', ...))
    QStringList textos;      // objects whose text it sets (Memo1.Text := ..., Memo1.Lines.Add)
    QStringList propiedades; // other properties it sets, "Objeto.Propiedad"

    bool calcula(const QString& nombre) const { return variables.contains(nombre, Qt::CaseInsensitive); }
};

// `lenguaje` is the report's ScriptLanguage (PascalScript unless it says
// C++Script, JScript or BasicScript).
Guion leerGuion(const QString& texto, const QString& lenguaje);
