#pragma once
// A report template as the engine understands it: the subset of the report
// designer's XML files (.fr3) that simple lists and invoices use. Positions and
// sizes are the designer's pixels (96 to the inch), paper and margins are
// millimetres, as in the file. See the README, "Reports", for the subset.
#include "Expresion.h"

#include <QByteArrayView>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// 0xAARRGGBB, as QRgb is (Qt Gui's type, which this library does not use).
using ColorRgb = quint32;
constexpr ColorRgb colorRgb(int r, int g, int b) {
    return 0xFF000000u | (ColorRgb(r & 0xFF) << 16) | (ColorRgb(g & 0xFF) << 8) | ColorRgb(b & 0xFF);
}
constexpr ColorRgb kNegro = colorRgb(0, 0, 0);

struct FuenteTexto {
    QString familia = QStringLiteral("Arial");
    int pixeles = 13; // character height at 96 dpi (the designer's default, 10 points)
    bool negrita = false;
    bool cursiva = false;
    bool subrayada = false;
    bool tachada = false;
    ColorRgb color = kNegro;
};

// A text object: literal text and [expressions] in a box.
struct ObjetoTexto {
    int id = 0; // 0 .. Plantilla::textos - 1, unique in the template
    QString nombre;
    QRectF caja; // relative to the band
    FuenteTexto fuente;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop;
    int marco = 0; // sides: 1 left, 2 right, 4 top, 8 bottom
    double grosorMarco = 1;
    ColorRgb colorMarco = kNegro;
    std::optional<ColorRgb> relleno;
    bool ajustarLineas = true;
    double margenX = 2; // the text's distance from the box's sides
    double margenY = 1;
    std::vector<Expresion> partes;
};

struct ObjetoLinea {
    QString nombre;
    QRectF caja; // from the top-left corner to the bottom-right one (a side may be 0)
    double grosor = 1;
    ColorRgb color = kNegro;
};

struct Banda {
    enum class Tipo {
        TituloReporte,    // once, at the start
        EncabezadoPagina, // top of each page
        EncabezadoDatos,  // before the first row of its data band
        Datos,            // once per row
        PieDatos,         // after the last row of its data band
        Resumen,          // once, at the end
        PiePagina,        // bottom of each page
    };
    Tipo tipo = Tipo::Datos;
    QString nombre;
    double arriba = 0; // where the designer put it: orders data bands of one page
    double izquierda = 0;
    double alto = 0;
    QString conjunto;             // data bands: the data set's name (DataSetName)
    int filas = 0;                // data bands without a data set: how many times it prints (RowCount)
    bool repetirEnPagina = false; // data header again on each new page (ReprintOnNewPage)
    bool enPrimeraPagina = true;  // page header/footer (PrintOnFirstPage)
    bool enUltimaPagina = true;   // page footer (PrintOnLastPage)
    std::vector<ObjetoTexto> textos;
    std::vector<ObjetoLinea> lineas;
};

struct PaginaPlantilla {
    QString nombre;
    QSizeF papel{210, 297}; // mm, already turned for landscape
    QMarginsF margenes;     // mm
    bool tituloAntesQueEncabezado = true;
    std::vector<Banda> bandas; // in the order of the file
};

struct Plantilla {
    QString archivo;
    std::vector<PaginaPlantilla> paginas;
    // Declared variables and their value expressions, in the file's order.
    std::vector<std::pair<QString, Expresion>> variables;
    int textos = 0;
    // What the engine skipped without failing (pictures, shapes, the script),
    // one line each, naming the object.
    QStringList omitidos;

    bool vacia() const { return paginas.empty(); }
};

// Reads a template from the designer's XML. The document is parsed without
// network access, DTD or entity substitution. Throws ErrorPlantilla, naming
// `archivo`, when it is not a well-formed report or uses what the engine does
// not do (a band kind it cannot lay out, an expression it cannot evaluate).
Plantilla leerPlantilla(QByteArrayView xml, const QString& archivo);
