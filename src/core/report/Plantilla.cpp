/*
 * Turns a report designer's XML template, whose root must be TfrxReport, into a Plantilla, and
 * throws an ErrorPlantilla for anything it cannot print as designed. leerPlantilla bounds the size
 * and parses the XML, retrying as Windows-1252 when the bytes are not valid UTF-8, then hands the
 * root to a single-use Lector. Lector walks report, pages, bands and objects in that order,
 * passing a font down by copy so each level starts from its parent's. Along the way it numbers
 * texts, gathers dataset names and notes skipped objects in the template's omitidos list. After
 * each page's bands are read, they are paired into sections, and after all pages the script's text
 * targets are checked against the texts' names.
 */
#include "Plantilla.h"

#include "ErrorPlantilla.h"
#include "common/Texto1252.h"
#include "net/Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {

// Big enough for any real template, small enough that a stray file (a video
// named .fr3) is refused before it is read into memory twice.
constexpr qsizetype kTamanoMaximo = 16 * 1024 * 1024;

// The designer writes a Delphi colour: 0x00BBGGRR, or a system colour
// (negative) or clNone (0x1FFFFFFF).
constexpr qint64 kSinColor = 0x1FFFFFFF;

// Holds the state of one read: the file name for errors and relative image paths, the list of
// skipped things, the dataset names and the next text id. It serves one call to leer, which sets
// omitidos_ before any helper appends to it.
class Lector {
public:
    explicit Lector(const QString& archivo) : archivo_(archivo) {}

    // The script is read first and the pages next; only then are the script's text targets matched
    // against every text of every band. One match throws even if every page was read without
    // trouble.
    Plantilla leer(const xmlNode* raiz) {
        Plantilla p;
        p.archivo = archivo_;
        // Helpers append skipped objects through this pointer, so it must point into p before the
        // first page is read.
        omitidos_ = &p.omitidos;
        const QString clase = nombre(raiz);
        if (clase != QLatin1String("TfrxReport"))
            fallar(QStringLiteral("no es una plantilla de reporte (el documento empieza con <%1> y no con "
                                  "<TfrxReport>)")
                       .arg(clase));
        p.guion = leerGuion(atributo(raiz, "ScriptText.Text"), atributo(raiz, "ScriptLanguage"));
        FuenteTexto fuenteReporte;
        // The report's own font attributes, laid over the FuenteTexto defaults, are what every
        // page starts from.
        leerFuente(raiz, fuenteReporte);
        for (const xmlNode* h = xml::primerHijoElemento(raiz); h; h = xml::siguienteElemento(h)) {
            const QString n = nombre(h);
            if (n == QLatin1String("TfrxReportPage")) {
                // A hidden page is dropped with everything it holds; its bands and texts are not
                // read, so they take no ids.
                if (visible(h)) p.paginas.push_back(leerPagina(h, fuenteReporte));
            } else if (n == QLatin1String("Variables")) {
                leerVariables(h, p.variables);
            } else if (n == QLatin1String("Datasets")) {
                for (const xmlNode* d = xml::primerHijoElemento(h); d; d = xml::siguienteElemento(d))
                    agregarConjunto(atributo(d, "DataSetName"));
            } else if (n == QLatin1String("TfrxDialogPage")) {
                // Dialog pages are noted as skipped, not refused.
                p.omitidos << QStringLiteral("%1 (TfrxDialogPage): los diálogos no se muestran")
                                  .arg(nombreObjeto(h));
            }
            // Data pages, styles and the like carry nothing to draw.
        }
        // Ids run from 0 in reading order, so this count is one past the largest id; a template
        // with no texts gives 0.
        p.textos = siguienteId_;
        p.conjuntos = conjuntos_;
        // A text the script writes would print what the designer left in it
        // (often a 0 where the script puts a total): refused, by name.
        for (const QString& objeto : p.guion.textos)
            for (const PaginaPlantilla& pagina : p.paginas)
                for (const Banda& b : pagina.bandas)
                    for (const ObjetoTexto& t : b.textos)
                        if (t.nombre.compare(objeto, Qt::CaseInsensitive) == 0)
                            fallar(QStringLiteral(
                                       "el guion de la plantilla escribe el texto de %1 (%1.Text := ...) "
                                       "y este programa no ejecuta guiones: ponga en %1 la expresión "
                                       "que debe mostrar")
                                       .arg(t.nombre));
        // Other properties the script changes do not stop the read; each "Objeto.Propiedad" is
        // only noted as skipped.
        for (const QString& propiedad : p.guion.propiedades)
            p.omitidos << QStringLiteral("%1: el guion lo cambia y no se ejecuta").arg(propiedad);
        return p;
    }

private:
    // Every refusal goes through here and throws with the file name, so leer either returns a
    // whole template or none.
    [[noreturn]] void fallar(const QString& razon) const { throw ErrorPlantilla(archivo_, razon); }

    static QString nombre(const xmlNode* n) { return xml::texto(n->name); }
    static QString atributo(const xmlNode* n, const char* a) { return xml::atributo(n, a); }
    static QString nombreObjeto(const xmlNode* n) {
        const QString nom = atributo(n, "Name");
        return nom.isEmpty() ? nombre(n) : nom;
    }
    // Only "True", in any case, or "1" is true; an absent or empty value, "False" or "-1" reads as
    // false.
    static bool verdadero(const QString& v) {
        return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
    }
    // An absent Visible means visible; a present one must read as true, so Visible="0" hides the
    // object.
    static bool visible(const xmlNode* n) {
        const QString v = atributo(n, "Visible");
        return v.isNull() || verdadero(v);
    }

    // Numbers come with a point or, from some installations, a comma.
    double numero(const xmlNode* n, const char* a, double defecto) const {
        QString v = atributo(n, a);
        if (v.isNull() || v.trimmed().isEmpty()) return defecto;
        v = v.trimmed();
        // A comma is taken as the decimal point, so "12,5" reads 12.5. But "1,234.5" becomes
        // "1.234.5", which does not parse and throws.
        v.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Infinities, NaN and values beyond a million either way are refused like text that does
        // not parse.
        if (!ok || !std::isfinite(d) || std::abs(d) > 1e6)
            fallar(QStringLiteral("%1 tiene %2=\"%3\", que no es un número")
                       .arg(nombreObjeto(n), QLatin1String(a), atributo(n, a)));
        return d;
    }
    // Rounds half away from zero: "2.5" gives 3 and "-2.5" gives -3. An absent attribute returns
    // the default, passed through numero unchanged.
    int entero(const xmlNode* n, const char* a, int defecto) const {
        return int(std::lround(numero(n, a, defecto)));
    }

    // An absent or blank attribute gives no colour. Otherwise the text must be a base-10 integer,
    // negative values included, or the read throws.
    std::optional<qint64> colorDelphi(const xmlNode* n, const char* a) const {
        const QString v = atributo(n, a);
        if (v.isNull() || v.trimmed().isEmpty()) return std::nullopt;
        bool ok = false;
        const qint64 c = v.trimmed().toLongLong(&ok);
        if (!ok)
            fallar(QStringLiteral("%1 tiene %2=\"%3\", que no es un color")
                       .arg(nombreObjeto(n), QLatin1String(a), v));
        return c;
    }
    // Only 0 to 0xFFFFFF is a colour of the template's own; system colours are negative and clNone
    // lies above that range.
    static bool esColorPropio(qint64 c) { return c >= 0 && c <= 0xFFFFFF; }
    // The low byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue.
    static ColorRgb rgb(qint64 c) {
        return colorRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    // System colours are the desktop's: on paper, text and lines are black.
    ColorRgb colorTinta(const xmlNode* n, const char* a, ColorRgb defecto) const {
        // An absent attribute keeps the inherited or default colour. A system colour or clNone
        // prints black, so a font set to clNone still shows.
        const auto c = colorDelphi(n, a);
        if (!c) return defecto;
        return esColorPropio(*c) ? rgb(*c) : kNegro;
    }

    // A set property, written as a number (bits) or as "[fsBold,fsItalic]".
    int conjuntoBits(const xmlNode* n, const char* a, const std::vector<std::pair<const char*, int>>& nombres,
                     int defecto) const {
        // A plain number is taken as the bits, as written. Otherwise the brackets are removed and
        // each comma-separated name must be one of nombres, with their bits OR-ed: "[fsBold,
        // fsUnderline]" gives 1|4 = 5. An empty list "[]" gives 0, not defecto, and an unknown
        // name throws.
        const QString v = atributo(n, a).trimmed();
        if (v.isNull() || v.isEmpty()) return defecto;
        bool ok = false;
        const int bits = v.toInt(&ok);
        if (ok) return bits;
        int r = 0;
        QString lista = v;
        lista.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        for (const QString& elemento : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool conocido = false;
            for (const auto& [nom, bit] : nombres)
                if (elemento.trimmed().compare(QLatin1String(nom), Qt::CaseInsensitive) == 0) {
                    r |= bit;
                    conocido = true;
                }
            if (!conocido)
                fallar(QStringLiteral("%1 tiene %2=\"%3\", que no se entiende")
                           .arg(nombreObjeto(n), QLatin1String(a), v));
        }
        return r;
    }

    // When ParentFont is true, f stays exactly as inherited and the object's own font attributes
    // are ignored.
    void leerFuente(const xmlNode* n, FuenteTexto& f) const {
        const QString parentFont = atributo(n, "ParentFont");
        if (!parentFont.isNull() && verdadero(parentFont)) return;
        const QString familia = atributo(n, "Font.Name");
        if (!familia.isNull() && !familia.trimmed().isEmpty()) f.familia = familia.trimmed();
        // Height wins over Size. Height is in pixels with its sign dropped, so -13 gives 13. Size
        // is in points taken at 96 per inch: 10 pt gives 13.33, rounded to 13 pixels. A result of
        // zero or less keeps the inherited size.
        if (!atributo(n, "Font.Height").isNull()) {
            const int alto = std::abs(entero(n, "Font.Height", -13));
            if (alto > 0) f.pixeles = alto;
        } else if (!atributo(n, "Font.Size").isNull()) {
            const double puntos = numero(n, "Font.Size", 10);
            if (puntos > 0) f.pixeles = int(std::lround(puntos * 96.0 / 72.0));
        }
        // Checked on the resulting size, so an inherited size over 1000 also throws.
        if (f.pixeles > 1000)
            fallar(QStringLiteral("%1 tiene una letra demasiado grande").arg(nombreObjeto(n)));
        const int estilo = conjuntoBits(
            n, "Font.Style", {{"fsBold", 1}, {"fsItalic", 2}, {"fsUnderline", 4}, {"fsStrikeOut", 8}}, -1);
        // -1 means Font.Style is absent and the inherited style stays; any present value, even 0,
        // sets all four flags.
        if (estilo >= 0) {
            f.negrita = estilo & 1;
            f.cursiva = estilo & 2;
            f.subrayada = estilo & 4;
            f.tachada = estilo & 8;
        }
        f.color = colorTinta(n, "Font.Color", f.color);
    }

    // Paper codes as the template stores them; any code not listed, the default 9 included, gives
    // A4. Sizes are portrait, in millimetres.
    static QSizeF papelPorCodigo(int codigo) {
        switch (codigo) {
        case 1:
            return {215.9, 279.4}; // Letter
        case 5:
            return {215.9, 355.6}; // Legal
        case 8:
            return {297, 420}; // A3
        case 11:
            return {148, 210}; // A5
        default:
            return {210, 297}; // A4, the designer's default
        }
    }

    PaginaPlantilla leerPagina(const xmlNode* n, const FuenteTexto& fuenteReporte) {
        PaginaPlantilla pagina;
        pagina.nombre = nombreObjeto(n);
        const bool horizontal = atributo(n, "Orientation") == QLatin1String("poLandscape");
        QSizeF papel = papelPorCodigo(entero(n, "PaperSize", 9));
        // Landscape swaps only the coded size. An explicit PaperWidth or PaperHeight then replaces
        // it as written, so A4 landscape without them is 297 × 210.
        if (horizontal) papel.transpose();
        // Width and height are stored already turned for the orientation.
        papel.setWidth(numero(n, "PaperWidth", papel.width()));
        papel.setHeight(numero(n, "PaperHeight", papel.height()));
        // Each side must measure from 10 mm to kPapelMaximoMm.
        if (papel.width() < 10 || papel.height() < 10 || papel.width() > kPapelMaximoMm ||
            papel.height() > kPapelMaximoMm)
            fallar(QStringLiteral("la página %1 mide %2 x %3 mm (cada lado debe medir de 10 a %4 mm)")
                       .arg(pagina.nombre)
                       .arg(papel.width())
                       .arg(papel.height())
                       .arg(kPapelMaximoMm));
        pagina.papel = papel;
        pagina.margenes = QMarginsF(numero(n, "LeftMargin", 0), numero(n, "TopMargin", 0),
                                    numero(n, "RightMargin", 0), numero(n, "BottomMargin", 0));
        // The margins must leave a positive printable width and height: on 210 mm paper, side
        // margins of 100 and 110 mm throw.
        if (pagina.margenes.left() + pagina.margenes.right() >= papel.width() ||
            pagina.margenes.top() + pagina.margenes.bottom() >= papel.height())
            fallar(QStringLiteral("los márgenes de la página %1 no dejan espacio para imprimir")
                       .arg(pagina.nombre));
        const QString titulo = atributo(n, "TitleBeforeHeader");
        // When TitleBeforeHeader is absent, PaginaPlantilla's default stays.
        if (!titulo.isNull()) pagina.tituloAntesQueEncabezado = verdadero(titulo);
        FuenteTexto fuentePagina = fuenteReporte;
        leerFuente(n, fuentePagina);

        for (const xmlNode* h = xml::primerHijoElemento(n); h; h = xml::siguienteElemento(h)) {
            const QString clase = nombre(h);
            // A child that is none of the nine supported bands is handled in this order. Other
            // data bands get the master-only message first, and other band classes get the list of
            // supported ones. Anything else sitting directly on the page is skipped and noted.
            const auto tipo = tipoBanda(clase);
            if (!tipo) {
                if (clase.startsWith(QLatin1String("Tfrx")) && clase.endsWith(QLatin1String("Data")))
                    fallar(QStringLiteral("la banda %1 (%2) no se admite: solo bandas de datos maestras "
                                          "(TfrxMasterData)")
                               .arg(nombreObjeto(h), clase));
                if (esBanda(clase))
                    fallar(
                        QStringLiteral("la banda %1 (%2) no se admite: se admiten título, encabezado de "
                                       "página, encabezado y pie de datos, encabezado y pie de grupo, datos "
                                       "maestros, resumen y pie de página")
                            .arg(nombreObjeto(h), clase));
                *omitidos_ << QStringLiteral("%1 (%2): fuera de una banda no se imprime")
                                  .arg(nombreObjeto(h), clase);
                continue;
            }
            // Hidden bands are dropped before armarSecciones, so they neither need nor claim a
            // neighbouring data band.
            if (!visible(h)) continue;
            pagina.bandas.push_back(leerBanda(h, *tipo, fuentePagina));
        }
        armarSecciones(pagina);
        return pagina;
    }

    // Data bands in the designer's order, each with the bands around it: above
    // it its group headers (the outermost first) and, above those, its data
    // header; below it the group footers (the innermost first) and its data
    // footer.
    void armarSecciones(PaginaPlantilla& pagina) {
        using T = Banda::Tipo;
        // Only data bands, data headers and footers, and group headers and footers take part.
        // Title, page header, page footer and summary bands stay out of every section. The bands
        // are ordered by Top, and ties keep file order.
        std::vector<int> orden;
        for (int i = 0; i < int(pagina.bandas.size()); ++i) {
            const T t = pagina.bandas[size_t(i)].tipo;
            if (t == T::Datos || t == T::EncabezadoDatos || t == T::PieDatos || t == T::EncabezadoGrupo ||
                t == T::PieGrupo)
                orden.push_back(i);
        }
        std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
            return pagina.bandas[size_t(a)].arriba < pagina.bandas[size_t(b)].arriba;
        });
        auto tipo = [&](size_t k) { return pagina.bandas[size_t(orden[k])].tipo; };
        auto banda = [&](size_t k) -> Banda& { return pagina.bandas[size_t(orden[k])]; };
        std::vector<bool> usada(orden.size(), false);
        // Each data band, from top to bottom, first takes the unclaimed group headers right above
        // it, stopping at the first band of another kind; the topmost becomes grupos[0]. It then
        // takes one data header right above those. So Header, GroupHeader, MasterData pairs all
        // three, but GroupHeader, Header, MasterData leaves the group header unclaimed and throws.
        for (size_t k = 0; k < orden.size(); ++k) {
            if (tipo(k) != T::Datos) continue;
            Seccion s;
            s.datos = orden[k];
            const int n = int(pagina.secciones.size());
            size_t a = k;
            while (a > 0 && !usada[a - 1] && tipo(a - 1) == T::EncabezadoGrupo) {
                --a;
                s.grupos.insert(s.grupos.begin(), orden[a]);
                usada[a] = true;
            }
            if (a > 0 && !usada[a - 1] && tipo(a - 1) == T::EncabezadoDatos) {
                s.encabezado = orden[a - 1];
                usada[a - 1] = true;
            }
            size_t b = k + 1;
            std::vector<int> pies;
            // Below the data band, consecutive group footers are taken, no more than there are
            // group headers, and then one data footer. A data footer placed between the data band
            // and its group footers leaves those footers unclaimed.
            while (b < orden.size() && tipo(b) == T::PieGrupo && pies.size() < s.grupos.size()) {
                pies.push_back(orden[b]);
                usada[b] = true;
                ++b;
            }
            // The footer nearest the data band closes the innermost group.
            s.piesGrupo.assign(s.grupos.size(), -1);
            // With headers G0 above G1 and footers F1 then F0 below the data band, pies is [F1,
            // F0] and piesGrupo becomes [F0, F1]. A group with no footer keeps -1.
            for (size_t j = 0; j < pies.size(); ++j)
                s.piesGrupo[s.grupos.size() - 1 - j] = pies[j];
            if (b < orden.size() && tipo(b) == T::PieDatos) {
                s.pie = orden[b];
                usada[b] = true;
            }
            usada[k] = true;
            // The section index n, and for group bands the level (0 for the outermost), are
            // written into the bands themselves.
            for (int i : {s.encabezado, s.pie})
                if (i >= 0) pagina.bandas[size_t(i)].seccion = n;
            for (size_t g = 0; g < s.grupos.size(); ++g) {
                pagina.bandas[size_t(s.grupos[g])].seccion = n;
                pagina.bandas[size_t(s.grupos[g])].nivelGrupo = int(g);
                if (s.piesGrupo[g] >= 0) {
                    pagina.bandas[size_t(s.piesGrupo[g])].seccion = n;
                    pagina.bandas[size_t(s.piesGrupo[g])].nivelGrupo = int(g);
                }
            }
            banda(k).seccion = n;
            pagina.secciones.push_back(std::move(s));
        }
        // Any band left unclaimed throws with its name and the side it belongs on. This covers a
        // footer with no data band above it, an extra group footer, and a header not directly
        // above its data band.
        for (size_t k = 0; k < orden.size(); ++k)
            if (!usada[k]) {
                const Banda& b = banda(k);
                fallar(
                    QStringLiteral("la banda %1 no está junto a una banda de datos (un %2 va %3 de la banda "
                                   "de datos, en el orden de la página)")
                        .arg(b.nombre,
                             b.tipo == T::PieGrupo          ? QStringLiteral("pie de grupo")
                             : b.tipo == T::EncabezadoGrupo ? QStringLiteral("encabezado de grupo")
                             : b.tipo == T::PieDatos        ? QStringLiteral("pie de datos")
                                                            : QStringLiteral("encabezado de datos"),
                             b.tipo == T::PieGrupo || b.tipo == T::PieDatos ? QStringLiteral("debajo")
                                                                            : QStringLiteral("encima")));
            }
    }

    // Band classes the engine refuses: the listed names and any Tfrx class name ending in Band.
    static bool esBanda(const QString& clase) {
        static const char* const bandas[] = {
            "TfrxColumnHeader",  "TfrxColumnFooter", "TfrxChild",     "TfrxOverlay",   "TfrxDetailData",
            "TfrxSubdetailData", "TfrxDataBand4",    "TfrxDataBand5", "TfrxDataBand6", "TfrxNullBand"};
        for (const char* b : bandas)
            if (clase == QLatin1String(b)) return true;
        return clase.startsWith(QLatin1String("Tfrx")) && clase.endsWith(QLatin1String("Band"));
    }

    // The nine band classes the engine prints; any other class gives nothing.
    static std::optional<Banda::Tipo> tipoBanda(const QString& clase) {
        using T = Banda::Tipo;
        if (clase == QLatin1String("TfrxReportTitle")) return T::TituloReporte;
        if (clase == QLatin1String("TfrxPageHeader")) return T::EncabezadoPagina;
        if (clase == QLatin1String("TfrxHeader")) return T::EncabezadoDatos;
        if (clase == QLatin1String("TfrxMasterData")) return T::Datos;
        if (clase == QLatin1String("TfrxFooter")) return T::PieDatos;
        if (clase == QLatin1String("TfrxGroupHeader")) return T::EncabezadoGrupo;
        if (clase == QLatin1String("TfrxGroupFooter")) return T::PieGrupo;
        if (clase == QLatin1String("TfrxReportSummary")) return T::Resumen;
        if (clase == QLatin1String("TfrxPageFooter")) return T::PiePagina;
        return std::nullopt;
    }

    Banda leerBanda(const xmlNode* n, Banda::Tipo tipo, const FuenteTexto& fuentePagina) {
        Banda b;
        b.tipo = tipo;
        b.nombre = nombreObjeto(n);
        // Top, Left and Height default to 0; only a negative height is refused.
        b.arriba = numero(n, "Top", 0);
        b.izquierda = numero(n, "Left", 0);
        b.alto = numero(n, "Height", 0);
        if (b.alto < 0) fallar(QStringLiteral("la banda %1 tiene altura negativa").arg(b.nombre));
        b.conjunto = atributo(n, "DataSetName").trimmed();
        // Only master data bands register their dataset; a header or footer that names one does
        // not.
        if (tipo == Banda::Tipo::Datos) agregarConjunto(b.conjunto);
        // More than one column throws; an absent value or 1 passes.
        if (entero(n, "Columns", 1) > 1)
            fallar(QStringLiteral("la banda %1 pide %2 columnas; se imprime en una sola")
                       .arg(b.nombre)
                       .arg(entero(n, "Columns", 1)));
        b.estirar = verdadero(atributo(n, "Stretched"));
        b.nuevaPagina = verdadero(atributo(n, "StartNewPage"));
        // A group header must have a condition, which is parsed as an expression. A master data
        // band's filter is optional and is parsed only when present.
        if (tipo == Banda::Tipo::EncabezadoGrupo) {
            const QString condicion = atributo(n, "Condition").trimmed();
            if (condicion.isEmpty())
                fallar(
                    QStringLiteral("el encabezado de grupo %1 no tiene condición (Condition)").arg(b.nombre));
            b.condicion = expresionDe(condicion, QStringLiteral("la condición de %1").arg(b.nombre));
        }
        if (tipo == Banda::Tipo::Datos) {
            const QString filtro = atributo(n, "Filter").trimmed();
            if (!filtro.isEmpty())
                b.filtro = expresionDe(filtro, QStringLiteral("el filtro de %1").arg(b.nombre));
        }
        // RowCount is rounded first, then anything outside 0 to 100000 throws, so 100000.4 passes.
        b.filas = entero(n, "RowCount", 0);
        if (b.filas < 0 || b.filas > 100000)
            fallar(QStringLiteral("la banda %1 pide %2 filas").arg(b.nombre).arg(b.filas));
        b.repetirEnPagina = verdadero(atributo(n, "ReprintOnNewPage"));
        // PrintOnFirstPage and PrintOnLastPage change the Banda defaults only when present.
        const QString primera = atributo(n, "PrintOnFirstPage");
        if (!primera.isNull()) b.enPrimeraPagina = verdadero(primera);
        const QString ultima = atributo(n, "PrintOnLastPage");
        if (!ultima.isNull()) b.enUltimaPagina = verdadero(ultima);
        FuenteTexto fuenteBanda = fuentePagina;
        leerFuente(n, fuenteBanda);

        // Hidden children are skipped without a note. The three memo classes become texts, and
        // lines and pictures have their own readers. Any other child is noted as not drawn.
        for (const xmlNode* h = xml::primerHijoElemento(n); h; h = xml::siguienteElemento(h)) {
            const QString clase = nombre(h);
            if (!visible(h)) continue;
            if (clase == QLatin1String("TfrxMemoView") || clase == QLatin1String("TfrxSysMemoView") ||
                clase == QLatin1String("TfrxDMPMemoView"))
                b.textos.push_back(leerTexto(h, fuenteBanda));
            else if (clase == QLatin1String("TfrxLineView"))
                b.lineas.push_back(leerLinea(h));
            else if (clase == QLatin1String("TfrxPictureView"))
                leerImagen(h, b);
            else
                *omitidos_ << QStringLiteral("%1 (%2): no se dibuja").arg(nombreObjeto(h), clase);
        }
        return b;
    }

    // A missing coordinate or size is 0, which gives an empty box rather than an error.
    QRectF caja(const xmlNode* n) const {
        return QRectF(numero(n, "Left", 0), numero(n, "Top", 0), numero(n, "Width", 0),
                      numero(n, "Height", 0));
    }

    ObjetoTexto leerTexto(const xmlNode* n, const FuenteTexto& fuenteBanda) {
        ObjetoTexto t;
        // Ids are given as texts are read, across all pages and bands, so each is unique within
        // the template.
        t.id = siguienteId_++;
        t.nombre = nombreObjeto(n);
        t.caja = caja(n);
        t.fuente = fuenteBanda;
        leerFuente(n, t.fuente);

        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        const QString ha = atributo(n, "HAlign");
        if (ha == QLatin1String("haRight"))
            h = Qt::AlignRight;
        else if (ha == QLatin1String("haCenter"))
            h = Qt::AlignHCenter;
        else if (ha == QLatin1String("haBlock"))
            h = Qt::AlignJustify;
        const QString va = atributo(n, "VAlign");
        if (va == QLatin1String("vaCenter"))
            v = Qt::AlignVCenter;
        else if (va == QLatin1String("vaBottom"))
            v = Qt::AlignBottom;
        t.alineacion = h | v;

        // A numeric Frame.Typ keeps only its low four bits: 31 becomes 15, all four sides.
        t.marco =
            conjuntoBits(n, "Frame.Typ", {{"ftLeft", 1}, {"ftRight", 2}, {"ftTop", 4}, {"ftBottom", 8}}, 0) &
            15;
        t.grosorMarco = numero(n, "Frame.Width", 1);
        t.colorMarco = colorTinta(n, "Frame.Color", t.colorMarco);
        // Only a colour of the template's own fills the box; clNone or a system colour leaves
        // relleno as it was.
        if (const auto c = colorDelphi(n, "Color"); c && esColorPropio(*c)) t.relleno = rgb(*c);
        const QString ajuste = atributo(n, "WordWrap");
        if (!ajuste.isNull()) t.ajustarLineas = verdadero(ajuste);
        t.margenX = numero(n, "GapX", 2);
        t.margenY = numero(n, "GapY", 1);
        const QString estirar = atributo(n, "StretchMode");
        if (estirar == QLatin1String("smActualHeight"))
            t.estirar = ObjetoTexto::Estirar::AlTexto;
        else if (estirar == QLatin1String("smMaxHeight"))
            t.estirar = ObjetoTexto::Estirar::AlaBanda;
        leerFormato(n, t);
        if (numero(n, "Rotation", 0) != 0)
            *omitidos_ << QStringLiteral("%1: el texto girado (Rotation) se imprime derecho").arg(t.nombre);
        if (!atributo(n, "Highlight.Condition").trimmed().isEmpty())
            *omitidos_
                << QStringLiteral("%1: el resaltado condicional (Highlight) no se aplica").arg(t.nombre);

        QString texto;
        // The first of these attributes that is present wins even when it is empty, so an empty
        // Text hides any Memo attribute after it.
        for (const char* a : {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text", "Memo"}) {
            texto = atributo(n, a);
            if (!texto.isNull()) break;
        }
        // A box tied to a field by its properties alone shows that field.
        const QString campo = atributo(n, "DataField");
        // This applies only when there is no text and DataField is set; the box then shows that
        // field. DataSetName Clientes with DataField Nombre gives the expression text
        // Clientes."Nombre". Delimiters and AllowExpressions play no part.
        if (texto.isEmpty() && !campo.isEmpty()) {
            Expresion e;
            e.tipo = Expresion::Tipo::Campo;
            e.conjunto = atributo(n, "DataSetName");
            e.nombre = campo;
            e.texto = e.conjunto + QLatin1String(".\"") + campo + QLatin1Char('"');
            t.partes.push_back(e);
            return t;
        }
        // CRLF becomes LF before any parsing.
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QString permitir = atributo(n, "AllowExpressions");
        // When AllowExpressions is false, the text is shown literally, brackets included, and an
        // empty text gives no part at all.
        if (!permitir.isNull() && !verdadero(permitir)) {
            if (!texto.isEmpty()) t.partes.push_back(Expresion::literal(texto));
            return t;
        }
        QChar abre = QLatin1Char('['), cierra = QLatin1Char(']');
        const QString delimitadores = atributo(n, "ExpressionDelimiters");
        // "<,>" gives < and > as delimiters; "[[,]]", a single value or three values throw.
        if (!delimitadores.isNull()) {
            const QStringList d = delimitadores.split(QLatin1Char(','));
            if (d.size() != 2 || d[0].size() != 1 || d[1].size() != 1)
                fallar(QStringLiteral("%1 usa los delimitadores \"%2\"; se admiten dos caracteres sueltos")
                           .arg(t.nombre, delimitadores));
            abre = d[0][0];
            cierra = d[1][0];
        }
        QString error;
        // The leading :: selects the namespace-scope leerTexto rather than this member of the same
        // name, which would otherwise hide it.
        auto partes = ::leerTexto(texto, abre, cierra, error);
        if (!partes) fallar(QStringLiteral("en %1: %2").arg(t.nombre, error));
        t.partes = std::move(*partes);
        return t;
    }

    // Kind maps to a class. Empty or fkText keeps Texto, and any other unknown kind throws.
    void leerFormato(const xmlNode* n, ObjetoTexto& t) {
        FormatoVisual& f = t.formato;
        const QString clase = atributo(n, "DisplayFormat.Kind").trimmed();
        const QString cadena = atributo(n, "DisplayFormat.FormatStr");
        if (clase == QLatin1String("fkNumeric"))
            f.clase = FormatoVisual::Clase::Numero;
        else if (clase == QLatin1String("fkDateTime"))
            f.clase = FormatoVisual::Clase::FechaHora;
        else if (clase == QLatin1String("fkBoolean"))
            f.clase = FormatoVisual::Clase::Logico;
        else if (!clase.isEmpty() && clase != QLatin1String("fkText"))
            fallar(QStringLiteral("%1 tiene DisplayFormat.Kind=\"%2\", que no se entiende")
                       .arg(t.nombre, clase));
        else if (!cadena.isEmpty())
            // The designer keeps a format string whose kind was set back to text: not applied.
            f.clase = FormatoVisual::Clase::Texto;
        // The format string is kept only for non-text kinds. So fkText with "%2.2n" gives an empty
        // cadena, and vacio() holds unless HideZeros is set.
        if (f.clase != FormatoVisual::Clase::Texto) f.cadena = cadena;
        const QString decimal = atributo(n, "DisplayFormat.DecimalSeparator");
        // A separator is taken only when it is exactly one character; otherwise it stays null,
        // which means the terminal's.
        if (decimal.size() == 1) f.separadorDecimal = decimal[0];
        const QString miles = atributo(n, "DisplayFormat.ThousandSeparator");
        if (miles.size() == 1) f.separadorMiles = miles[0];
        f.ocultarCeros = verdadero(atributo(n, "HideZeros"));
        QString error;
        // Validation runs while the template is read, so a format the engine cannot apply throws
        // here with the text's name.
        if (!validarFormato(f, error)) fallar(QStringLiteral("el formato de %1: %2").arg(t.nombre, error));
    }

    // Picture.PropData: the image class's name (a length byte and the name),
    // for some classes the length of the data in four bytes, then the file as
    // it would be on disk.
    void leerImagen(const xmlNode* n, Banda& b) {
        ObjetoImagen img;
        img.nombre = nombreObjeto(n);
        img.caja = caja(n);
        // An absent Center reads false, while Stretched and KeepAspectRatio change the defaults
        // only when present.
        const QString centrar = atributo(n, "Center");
        img.centrar = verdadero(centrar);
        const QString ajustar = atributo(n, "Stretched");
        if (!ajustar.isNull()) img.ajustar = verdadero(ajustar);
        const QString proporcion = atributo(n, "KeepAspectRatio");
        if (!proporcion.isNull()) img.mantenerProporcion = verdadero(proporcion);
        auto omitir = [&](const QString& razon) {
            *omitidos_ << QStringLiteral("%1 (TfrxPictureView): %2").arg(img.nombre, razon);
        };
        const QString propData = atributo(n, "Picture.PropData").trimmed();
        const QString enlace = atributo(n, "FileLink").trimmed();
        QByteArray bytes;
        QString clase;
        if (!propData.isEmpty()) {
            // PropData is hex. Its first byte is the class name's length, so a length of 8 puts
            // the name in bytes 1 to 8 and the rest from byte 9. Fewer than two bytes counts as no
            // image.
            const QByteArray crudo = QByteArray::fromHex(propData.toLatin1());
            if (crudo.size() < 2) return omitir(QStringLiteral("la imagen guardada está vacía"));
            const int largo = quint8(crudo[0]);
            clase = QString::fromLatin1(crudo.mid(1, largo));
            bytes = crudo.mid(1 + largo);
        } else if (!enlace.isEmpty() && !enlace.contains(QLatin1Char('['))) {
            QFileInfo info(enlace);
            if (info.isRelative())
                info.setFile(QFileInfo(archivo_).absolutePath() + QLatin1Char('/') + enlace);
            QFile f(info.filePath());
            if (!info.isFile() || info.size() > 16 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
                return omitir(QStringLiteral("no se puede leer el archivo %1").arg(info.filePath()));
            bytes = f.readAll();
        } else if (!enlace.isEmpty() || !atributo(n, "DataField").isEmpty()) {
            return omitir(QStringLiteral("las imágenes de una columna o una expresión no se dibujan"));
        } else {
            return omitir(QStringLiteral("no tiene imagen"));
        }
        // The picture's bytes start at its file signature, right after the
        // class name or after a four-byte length.
        static const QByteArray firmas[] = {QByteArray("\x89PNG", 4), QByteArray("\xFF\xD8\xFF", 3),
                                            QByteArray("BM"), QByteArray("GIF8")};
        // The signature is looked for at offset 0 and then at offset 4, past a four-byte length,
        // and the data is kept from there. Bytes that match neither offset are noted with their
        // class name.
        for (int salto : {0, 4})
            for (const QByteArray& firma : firmas)
                if (bytes.mid(salto).startsWith(firma)) {
                    img.datos = bytes.mid(salto);
                    b.imagenes.push_back(std::move(img));
                    return;
                }
        omitir(QStringLiteral("la imagen (%1) no es PNG, JPEG, BMP ni GIF")
                   .arg(clase.isEmpty() ? QStringLiteral("archivo") : clase));
    }

    // One outer pair of brackets is stripped, so "[x > 1]" is parsed as "x > 1". A parse error
    // throws, prefixed with where it occurred.
    Expresion expresionDe(const QString& fuente, const QString& donde) {
        QString texto = fuente;
        // A condition may come as the designer's [expression].
        if (texto.startsWith(QLatin1Char('[')) && texto.endsWith(QLatin1Char(']')))
            texto = texto.mid(1, texto.size() - 2);
        QString error;
        auto e = leerExpresion(texto, error);
        if (!e) fallar(QStringLiteral("%1: %2").arg(donde, error));
        return *e;
    }

    // Names are trimmed and kept once regardless of case, and the first spelling stays.
    void agregarConjunto(const QString& nombre) {
        if (!nombre.trimmed().isEmpty() && !conjuntos_.contains(nombre.trimmed(), Qt::CaseInsensitive))
            conjuntos_ << nombre.trimmed();
    }

    // The line width defaults to 1, and its colour follows the same ink rule as text, so clNone
    // prints black.
    ObjetoLinea leerLinea(const xmlNode* n) {
        ObjetoLinea l;
        l.nombre = nombreObjeto(n);
        l.caja = caja(n);
        l.grosor = numero(n, "Frame.Width", 1);
        l.color = colorTinta(n, "Frame.Color", l.color);
        return l;
    }

    // Each child of Variables is read in order. A blank name or one starting with a space is
    // skipped, and a blank Value gives an empty literal. Any other Value must parse as an
    // expression or the read throws.
    void leerVariables(const xmlNode* n, std::vector<std::pair<QString, Expresion>>& variables) {
        for (const xmlNode* h = xml::primerHijoElemento(n); h; h = xml::siguienteElemento(h)) {
            const QString nom = atributo(h, "Name");
            // A name that starts with a blank is a category heading, not a variable.
            if (nom.isEmpty() || nom.startsWith(QLatin1Char(' '))) continue;
            const QString valor = atributo(h, "Value");
            if (valor.trimmed().isEmpty()) {
                variables.emplace_back(nom, Expresion::literal(QString()));
                continue;
            }
            QString error;
            auto e = leerExpresion(valor, error);
            if (!e) fallar(QStringLiteral("la variable %1: %2").arg(nom, error));
            variables.emplace_back(nom, *e);
        }
    }

    QString archivo_;
    // Points into the Plantilla that leer is building; it is null until leer runs.
    QStringList* omitidos_ = nullptr;
    // Datasets gathered from the Datasets list and from master data bands, in the order first
    // seen.
    QStringList conjuntos_;
    // The number of texts read so far, which is also the id of the next one.
    int siguienteId_ = 0;
};

} // namespace

// The 16 MB limit is checked on the raw bytes, before any parsing.
Plantilla leerPlantilla(QByteArrayView datos, const QString& archivo) {
    if (datos.size() > kTamanoMaximo)
        throw ErrorPlantilla(archivo, QStringLiteral("el archivo mide más de 16 MB"));
    QString error;
    XmlDoc doc = xml::leerSeguro(datos, error);
    if (!doc) {
        // Old designers declared UTF-8 and wrote the shop's single-byte text;
        // such a file is read again as Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Windows-1252 is tried only when the bytes are not valid UTF-8; well-formed UTF-8 that
        // fails to parse keeps its original error.
        const QString comoUtf8 = utf8.decode(datos);
        if (!utf8.hasError())
            throw ErrorPlantilla(archivo, QStringLiteral("no es XML bien formado: ") + error);
        QString error1252;
        doc = xml::leerSeguro(desdeWin1252(datos).toUtf8(), error1252);
        // If the second attempt fails too, the first parser error is the one reported.
        if (!doc) throw ErrorPlantilla(archivo, QStringLiteral("no es XML bien formado: ") + error);
    }
    // doc stays alive here while the Lector walks its nodes, and the Lector is used for this one
    // read only.
    return Lector(archivo).leer(xmlDocGetRootElement(doc.get()));
}
