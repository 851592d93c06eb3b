#pragma once
// Display formats as the designer writes them (a text object's DisplayFormat,
// FormatFloat, FormatDateTime and the "%2.2n" family of Format), applied to a
// Valor. Numbers are formatted from their fixed-point value, rounded half away
// from zero; what this engine cannot format is an error with the reason, never
// a guess.
#include "Valor.h"

#include <QString>
#include <QStringView>
#include <optional>

struct FormatoVisual {
    enum class Clase { Texto, Numero, FechaHora, Logico };
    Clase clase = Clase::Texto;
    QString cadena;            // FormatStr: "%2.2n", "#,##0.00", "dd/mm/yyyy", "No,Sí"
    QChar separadorDecimal;    // null: the terminal's
    QChar separadorMiles;      // null: the terminal's
    bool ocultarCeros = false; // HideZeros: a zero number shows nothing

    bool vacio() const { return clase == Clase::Texto && !ocultarCeros; }
    bool operator==(const FormatoVisual&) const = default;
};

// False, with the reason, when the format string asks for what the engine
// cannot do (scientific notation, two values in one Format, an unknown letter).
bool validarFormato(const FormatoVisual& formato, QString& error);

// The value as the format shows it. NULL shows nothing; a text that does not
// read as a number (or a moment) is shown as it is. Nothing, with the reason,
// when the value cannot be shown so (an integer format for 12.5).
std::optional<QString> aplicarFormato(const FormatoVisual& formato, const Valor& valor, QString& error);

// Delphi's FormatFloat: sections "positive;negative;zero", 0 and # digits,
// "," grouping, "." decimals, quoted literals.
std::optional<QString> formatFloat(QStringView patron, qint64 unidades, QChar decimal, QChar miles,
                                   QString& error);
// Delphi's Format with one value: %d %u %f %n %m %g %s %x, width and precision.
std::optional<QString> formatDelphi(QStringView patron, const Valor& valor, QChar decimal, QChar miles,
                                    QString& error);
// Delphi's FormatDateTime: d dd ddd dddd ddddd, m mm mmm mmmm (minutes after
// an hour), yy yyyy, h hh, n nn, s ss, z zzz, am/pm, c, t, tt, quoted text.
// Day and month names are Spanish.
std::optional<QString> formatDateTime(QStringView patron, const QDateTime& momento, const FormatoRegional& f,
                                      QString& error);
