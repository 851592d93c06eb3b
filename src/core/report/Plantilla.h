#pragma once
// A report template as the engine understands it: the subset of the report
// designer's XML files (.fr3) that simple lists and invoices use. Positions and
// sizes are the designer's pixels (96 to the inch), paper and margins are
// millimetres, as in the file. See the README, "Reports", for the subset.
#include "Expresion.h"
#include "Guion.h"

#include <QByteArray>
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
    // StretchMode: the box grows to show all its text (smActualHeight), or
    // down to the bottom of its band once the band has grown (smMaxHeight).
    enum class Estirar { No, AlTexto, AlaBanda };
    Estirar estirar = Estirar::No;
    FormatoVisual formato; // DisplayFormat, HideZeros: for each [expression] without its own
    std::vector<Expresion> partes;
};

// A picture (a shop's logo): the image as the designer stored it.
struct ObjetoImagen {
    QString nombre;
    QRectF caja;
    QByteArray datos;               // PNG, JPEG, BMP or GIF bytes
    bool centrar = false;           // Center
    bool ajustar = true;            // Stretched: scaled into the box
    bool mantenerProporcion = true; // KeepAspectRatio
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
        EncabezadoGrupo,  // before the first row of each group (its condition changed)
        PieGrupo,         // after the last row of each group
        Resumen,          // once, at the end
        PiePagina,        // bottom of each page
    };
    Tipo tipo = Tipo::Datos;
    QString nombre;
    double arriba = 0; // where the designer put it: orders data bands of one page
    double izquierda = 0;
    double alto = 0;
    QString conjunto;                   // data bands: the data set's name (DataSetName)
    int filas = 0;                      // data bands without a data set: how many times it prints (RowCount)
    bool repetirEnPagina = false;       // data header again on each new page (ReprintOnNewPage)
    bool enPrimeraPagina = true;        // page header/footer (PrintOnFirstPage)
    bool enUltimaPagina = true;         // page footer (PrintOnLastPage)
    bool nuevaPagina = false;           // StartNewPage: a group starts on a new page (but the first)
    bool estirar = false;               // Stretched: grows with its stretching texts
    std::optional<Expresion> condicion; // group header: the value whose change starts a group
    std::optional<Expresion> filtro;    // data band: rows for which it is false are not printed
    int seccion = -1;                   // header, footer and group bands: their section (PaginaPlantilla)
    int nivelGrupo = -1;                // group bands: 0 the outermost
    std::vector<ObjetoTexto> textos;
    std::vector<ObjetoLinea> lineas;
    std::vector<ObjetoImagen> imagenes;
};

// A data band with the bands that go with it, by their place on the page
// (indices into PaginaPlantilla::bandas, -1 none): its data header, its group
// headers from the outermost in, and their footers, and its data footer.
struct Seccion {
    int encabezado = -1;
    std::vector<int> grupos;
    int datos = -1;
    std::vector<int> piesGrupo; // by level, as grupos; -1 where a group has no footer
    int pie = -1;
};

struct PaginaPlantilla {
    QString nombre;
    QSizeF papel{210, 297}; // mm, already turned for landscape
    QMarginsF margenes;     // mm
    bool tituloAntesQueEncabezado = true;
    std::vector<Banda> bandas;      // in the order of the file
    std::vector<Seccion> secciones; // in the designer's order, top to bottom
};

struct Plantilla {
    QString archivo;
    std::vector<PaginaPlantilla> paginas;
    // Declared variables and their value expressions, in the file's order.
    std::vector<std::pair<QString, Expresion>> variables;
    int textos = 0;
    // What the engine skipped without failing (shapes, bar codes, the
    // script's other effects), one line each, naming the object and why.
    QStringList omitidos;
    // The names the data bands and the Datasets list call the one data set
    // this template reads (dbReporte, or the designer's frxDBDataset1).
    QStringList conjuntos;
    Guion guion;

    bool vacia() const { return paginas.empty(); }
};

// The largest paper a template may ask for, either side, in millimetres (A0
// is 841 x 1189).
constexpr double kPapelMaximoMm = 1500;

// Reads a template from the designer's XML. The document is parsed without
// network access, DTD or entity substitution. Throws ErrorPlantilla, naming
// `archivo`, when it is not a well-formed report or uses what the engine does
// not do (a band kind it cannot lay out, an expression it cannot evaluate).
Plantilla leerPlantilla(QByteArrayView xml, const QString& archivo);
