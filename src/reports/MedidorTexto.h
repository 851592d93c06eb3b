#pragma once
// How a text object's text sits in its box: the lines it breaks into, where
// each one goes, and how tall the box must be to show them all. Layout (to
// grow a stretching box) and painting (to draw what fits, and to mark what
// does not with "…") use the same lines, so a box that was grown to fit its
// text shows all of it, and no text is ever drawn past its box.
//
// Everything is in the designer's pixels (96 to the inch), fonts without
// hinting, so the lines are the same on the screen, the printer and a PDF.
#include "report/Plantilla.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class MedidorTexto {
public:
    struct Linea {
        QPointF base; // left end of the baseline
        QString texto;
    };
    struct Disposicion {
        // The usual case: the text fits on one line of the box; it is drawn
        // in `caja` with the object's alignment, as the painter would any text.
        bool unaLinea = false;
        QRectF caja;
        std::vector<Linea> lineas;
        bool cortado = false;  // some text did not fit: the last line ends in "…"
        bool desborda = false; // even one line is taller than the box: draw it clipped
    };

    explicit MedidorTexto(const Plantilla& plantilla);

    const QFont& fuente(int id) const { return fuentes_[size_t(id)]; }
    // The box height that shows all of `texto` in a box `ancho` wide (the
    // object's gaps included).
    double altoNecesario(const ObjetoTexto& t, const QString& texto, double ancho) const;
    // The lines of `texto` placed in `caja` (the box on the page).
    Disposicion disponer(const ObjetoTexto& t, const QString& texto, const QRectF& caja) const;

    // Does `texto` fit on one line `ancho` wide? Decided without laying it out
    // when the sum of its characters' widths fits with a pixel to spare.
    bool cabeEnUnaLinea(int id, const QString& texto, double ancho) const;

private:
    double anchoCaracter(int id, QChar c) const;

    // The text broken into lines `ancho` wide (each paragraph on its own;
    // without word wrap, one line per paragraph).
    QStringList lineas(const ObjetoTexto& t, const QString& texto, double ancho) const;

    std::vector<QFont> fuentes_;         // by text object id
    std::vector<QFontMetricsF> medidas_; // by text object id
    // Per font, the widths of the first 256 characters, measured when first met (-1: not yet).
    mutable std::vector<std::vector<double>> anchos_;
};
