#pragma once
// A column's value read as the type the caller needs, the same for data sets
// and free queries. NULL (and a blank text) reads as zero money, a null QDate, an
// invalid QDateTime, a null MarcaTiempo: callers that must tell NULL apart look
// at valor()/campo() first. A value of another kind raises ErrorConversion
// naming the column, with the value's text as the original.
#include "MarcaTiempo.h"
#include "common/Dinero.h"
#include "common/FormatoRegional.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Decimals as they are; whole numbers as colones; texts (the bill journal keeps
// amounts as text) read with the regional separators. Never a floating point.
Dinero comoDinero(const QVariant& valor, const QString& columna,
                  const FormatoRegional& f = FormatoRegional::actual());
// Dates; the day of a timestamp; a text in the short date format (dd/MM/yyyy).
QDate comoFecha(const QVariant& valor, const QString& columna,
                const FormatoRegional& f = FormatoRegional::actual());
// Timestamps; a date at midnight; a text as "short date long time".
MarcaTiempo comoMarcaTiempo(const QVariant& valor, const QString& columna,
                            const FormatoRegional& f = FormatoRegional::actual());
// comoMarcaTiempo to the millisecond, for showing and computing.
QDateTime comoFechaHora(const QVariant& valor, const QString& columna,
                        const FormatoRegional& f = FormatoRegional::actual());
