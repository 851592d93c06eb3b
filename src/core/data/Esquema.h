#pragma once
// The tables the module works with, as the module sees them: column lists in
// table order and key columns. Types and lengths are read from the server.
#include <QString>
#include <QStringList>

enum class TipoColumna { Texto, TextoFijo, Entero, Decimal, FechaHora, Fecha, Hora, Blob, Otro };

struct ColumnaTabla {
    QString nombre;
    TipoColumna tipo = TipoColumna::Otro;
    int longitud = 0; // characters, for text
    int escala = 0;   // decimals, for Decimal
};

struct Tabla {
    QString nombre;
    QStringList columnas; // table order
    QStringList clave;    // key columns
    bool escribible = false;

    QString sqlSelect() const;
    // Names only the assigned columns, so the server gives every other one its
    // declared default with its own type ('NOW', 'TODAY', CURRENT_TIMESTAMP...),
    // and returns the row as stored (defaults and triggers applied).
    QString sqlInsert(const QStringList& asignadas) const;
    QString sqlUpdate() const;
};

namespace Esquema {
extern const Tabla PUERTOS;
extern const Tabla TRANSACCIONES_RED_IXO;
extern const Tabla CONFIG;
extern const Tabla CAJA_DIARIA;
extern const Tabla SERVICIOS_REDIXO;
} // namespace Esquema
