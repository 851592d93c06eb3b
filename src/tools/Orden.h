#pragma once
// One command of redixo-admin: its name, its usage line and what runs it.
// `argumentos` are the words after the command's name; the result is the exit
// code (0 done, 1 the check found something wrong, 2 errors), or UsoIncorrecto
// for words the command does not take (the usage text is shown, exit code 2).
#include <QStringList>
#include <QTextStream>

constexpr int UsoIncorrecto = -1;

struct Orden {
    const char* nombre;
    const char* uso;
    int (*ejecutar)(const QStringList& argumentos, QTextStream& salida, QTextStream& errores);
};

// `opcion` and its value among `argumentos`, both taken out of them; `valor`
// untouched when absent. False when the option has no value.
inline bool tomarOpcion(QStringList& argumentos, const QString& opcion, QString& valor) {
    const qsizetype i = argumentos.indexOf(opcion);
    if (i < 0) return true;
    if (i + 1 >= argumentos.size()) return false;
    valor = argumentos.at(i + 1);
    argumentos.remove(i, 2);
    return true;
}
