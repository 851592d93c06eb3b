#pragma once
// The prepared report's inner parts (Reporte.h declares them): compiled
// expressions, totals, the rows each data band prints.
#include "Reporte.h"

// Names of variables, data sets, bands and columns compare as the designer
// treats them: without regard to case.
inline bool mismoNombre(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where an expression is, for messages and for what it may use.
struct Reporte::Donde {
    QString objeto;               // the text object, band or variable it belongs to
    const Banda* banda = nullptr; // the band it is printed in
    const PaginaPlantilla* pagina = nullptr;
    FormatoVisual formato; // the text object's display format
};

// A compiled expression. Leaves read a row's kept values, the module's
// values, the page, or a total; `porFila` and `dinamico` say which, so a text
// is computed once per row when it can be, and at painting only when it must.
struct Reporte::Nodo {
    enum class Tipo {
        Constante,
        Campo,
        Calculado,
        Pagina,
        TotalPaginas,
        Linea,
        LineaTotal,
        Operacion,
        Funcion,
        Agregado
    };
    enum class Op {
        Suma,
        Resta,
        Producto,
        Cociente,
        Div,
        Mod,
        Igual,
        Distinto,
        Menor,
        Mayor,
        MenorIgual,
        MayorIgual,
        Y,
        O,
        OExclusivo,
        No,
        Negativo,
        Iif,
        FormatFloat,
        FormatDateTime,
        Trim,
        Mayusculas,
        Minusculas,
        Copy,
        Length,
        Pos,
        IntToStr,
        FloatToStr,
        StrToFloat,
        StrToInt,
        DateToStr,
        TimeToStr,
        DateTimeToStr,
        Abs,
        Round,
        Trunc,
        Nulo,
    };
    Tipo tipo = Tipo::Constante;
    Op op = Op::Suma;
    Valor valor;    // Constante
    int indice = 0; // Campo: kept column; Calculado: the module's value; Agregado: the total
    QString texto;  // the source, for messages
    std::vector<Nodo> hijos;
    bool porFila = false;  // reads the row
    bool dinamico = false; // reads the page, the line or a total
};

struct Reporte::Agregado {
    enum class Funcion { Suma, Cuenta, Minimo, Maximo, Promedio };
    Funcion funcion = Funcion::Suma;
    const Banda* banda = nullptr;
    int flags = 0; // 2: a running total, from the band's first row
    QString texto;
    QString clave; // function, band, flags and what it adds: one total for each
    // By position among the rows the band prints: the value to add, when there is one.
    std::vector<qint64> valores;
    std::vector<char> presentes;
    bool dinero = false;
    bool fechas = false; // MIN and MAX of moments: milliseconds since the epoch
};

struct Reporte::DatosBanda {
    const Banda* banda = nullptr;
    std::vector<int> filas;                   // the data rows it prints, in order
    std::vector<std::vector<QString>> claves; // by group level: each printed row's group value
};

struct Reporte::Dinamica {
    const Nodo* nodo = nullptr;
    FormatoVisual formato;
    Donde donde;
};
