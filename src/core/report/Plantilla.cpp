#include "Plantilla.h"

#include "ErrorPlantilla.h"
#include "common/Texto1252.h"
#include "net/Xml.h"

#include <QStringDecoder>
#include <cmath>

namespace {

// Big enough for any real template, small enough that a stray file (a video
// named .fr3) is refused before it is read into memory twice.
constexpr qsizetype kTamanoMaximo = 16 * 1024 * 1024;

// The designer writes a Delphi colour: 0x00BBGGRR, or a system colour
// (negative) or clNone (0x1FFFFFFF).
constexpr qint64 kSinColor = 0x1FFFFFFF;

class Lector {
public:
    explicit Lector(const QString& archivo) : archivo_(archivo) {}

    Plantilla leer(const xmlNode* raiz) {
        Plantilla p;
        p.archivo = archivo_;
        omitidos_ = &p.omitidos;
        const QString clase = nombre(raiz);
        if (clase != QLatin1String("TfrxReport"))
            fallar(QStringLiteral("no es una plantilla de reporte (el documento empieza con <%1> y no con "
                                  "<TfrxReport>)")
                       .arg(clase));
        if (!atributo(raiz, "ScriptText.Text").isEmpty())
            p.omitidos << QStringLiteral("el guion (ScriptText) no se ejecuta");
        FuenteTexto fuenteReporte;
        leerFuente(raiz, fuenteReporte);
        for (const xmlNode* h = xml::primerHijoElemento(raiz); h; h = xml::siguienteElemento(h)) {
            const QString n = nombre(h);
            if (n == QLatin1String("TfrxReportPage")) {
                if (visible(h)) p.paginas.push_back(leerPagina(h, fuenteReporte));
            } else if (n == QLatin1String("Variables")) {
                leerVariables(h, p.variables);
            } else if (n == QLatin1String("TfrxDialogPage")) {
                p.omitidos << QStringLiteral("%1 (TfrxDialogPage): los diálogos no se muestran")
                                  .arg(nombreObjeto(h));
            }
            // Data pages, the data set list, styles and the like carry nothing to draw.
        }
        p.textos = siguienteId_;
        return p;
    }

private:
    [[noreturn]] void fallar(const QString& razon) const { throw ErrorPlantilla(archivo_, razon); }

    static QString nombre(const xmlNode* n) { return xml::texto(n->name); }
    static QString atributo(const xmlNode* n, const char* a) { return xml::atributo(n, a); }
    static QString nombreObjeto(const xmlNode* n) {
        const QString nom = atributo(n, "Name");
        return nom.isEmpty() ? nombre(n) : nom;
    }
    static bool verdadero(const QString& v) {
        return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
    }
    static bool visible(const xmlNode* n) {
        const QString v = atributo(n, "Visible");
        return v.isNull() || verdadero(v);
    }

    // Numbers come with a point or, from some installations, a comma.
    double numero(const xmlNode* n, const char* a, double defecto) const {
        QString v = atributo(n, a);
        if (v.isNull() || v.trimmed().isEmpty()) return defecto;
        v = v.trimmed();
        v.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::abs(d) > 1e6)
            fallar(QStringLiteral("%1 tiene %2=\"%3\", que no es un número")
                       .arg(nombreObjeto(n), QLatin1String(a), atributo(n, a)));
        return d;
    }
    int entero(const xmlNode* n, const char* a, int defecto) const {
        return int(std::lround(numero(n, a, defecto)));
    }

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
    static bool esColorPropio(qint64 c) { return c >= 0 && c <= 0xFFFFFF; }
    static ColorRgb rgb(qint64 c) {
        return colorRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    // System colours are the desktop's: on paper, text and lines are black.
    ColorRgb colorTinta(const xmlNode* n, const char* a, ColorRgb defecto) const {
        const auto c = colorDelphi(n, a);
        if (!c) return defecto;
        return esColorPropio(*c) ? rgb(*c) : kNegro;
    }

    // A set property, written as a number (bits) or as "[fsBold,fsItalic]".
    int conjuntoBits(const xmlNode* n, const char* a, const std::vector<std::pair<const char*, int>>& nombres,
                     int defecto) const {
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

    void leerFuente(const xmlNode* n, FuenteTexto& f) const {
        const QString parentFont = atributo(n, "ParentFont");
        if (!parentFont.isNull() && verdadero(parentFont)) return;
        const QString familia = atributo(n, "Font.Name");
        if (!familia.isNull() && !familia.trimmed().isEmpty()) f.familia = familia.trimmed();
        if (!atributo(n, "Font.Height").isNull()) {
            const int alto = std::abs(entero(n, "Font.Height", -13));
            if (alto > 0) f.pixeles = alto;
        } else if (!atributo(n, "Font.Size").isNull()) {
            const double puntos = numero(n, "Font.Size", 10);
            if (puntos > 0) f.pixeles = int(std::lround(puntos * 96.0 / 72.0));
        }
        if (f.pixeles > 1000)
            fallar(QStringLiteral("%1 tiene una letra demasiado grande").arg(nombreObjeto(n)));
        const int estilo = conjuntoBits(
            n, "Font.Style", {{"fsBold", 1}, {"fsItalic", 2}, {"fsUnderline", 4}, {"fsStrikeOut", 8}}, -1);
        if (estilo >= 0) {
            f.negrita = estilo & 1;
            f.cursiva = estilo & 2;
            f.subrayada = estilo & 4;
            f.tachada = estilo & 8;
        }
        f.color = colorTinta(n, "Font.Color", f.color);
    }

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
        if (horizontal) papel.transpose();
        // Width and height are stored already turned for the orientation.
        papel.setWidth(numero(n, "PaperWidth", papel.width()));
        papel.setHeight(numero(n, "PaperHeight", papel.height()));
        if (papel.width() < 10 || papel.height() < 10)
            fallar(QStringLiteral("la página %1 mide %2 x %3 mm")
                       .arg(pagina.nombre)
                       .arg(papel.width())
                       .arg(papel.height()));
        pagina.papel = papel;
        pagina.margenes = QMarginsF(numero(n, "LeftMargin", 0), numero(n, "TopMargin", 0),
                                    numero(n, "RightMargin", 0), numero(n, "BottomMargin", 0));
        if (pagina.margenes.left() + pagina.margenes.right() >= papel.width() ||
            pagina.margenes.top() + pagina.margenes.bottom() >= papel.height())
            fallar(QStringLiteral("los márgenes de la página %1 no dejan espacio para imprimir")
                       .arg(pagina.nombre));
        const QString titulo = atributo(n, "TitleBeforeHeader");
        if (!titulo.isNull()) pagina.tituloAntesQueEncabezado = verdadero(titulo);
        FuenteTexto fuentePagina = fuenteReporte;
        leerFuente(n, fuentePagina);

        for (const xmlNode* h = xml::primerHijoElemento(n); h; h = xml::siguienteElemento(h)) {
            const QString clase = nombre(h);
            const auto tipo = tipoBanda(clase);
            if (!tipo) {
                if (clase.startsWith(QLatin1String("Tfrx")) && clase.endsWith(QLatin1String("Data")))
                    fallar(QStringLiteral("la banda %1 (%2) no se admite: solo bandas de datos maestras "
                                          "(TfrxMasterData)")
                               .arg(nombreObjeto(h), clase));
                if (esBanda(clase))
                    fallar(
                        QStringLiteral("la banda %1 (%2) no se admite: se admiten título, encabezado de "
                                       "página, encabezado y pie de datos, datos maestros, resumen y pie de "
                                       "página")
                            .arg(nombreObjeto(h), clase));
                *omitidos_ << QStringLiteral("%1 (%2): fuera de una banda no se imprime")
                                  .arg(nombreObjeto(h), clase);
                continue;
            }
            if (!visible(h)) continue;
            pagina.bandas.push_back(leerBanda(h, *tipo, fuentePagina));
        }
        return pagina;
    }

    static bool esBanda(const QString& clase) {
        static const char* const bandas[] = {"TfrxGroupHeader",  "TfrxGroupFooter",   "TfrxColumnHeader",
                                             "TfrxColumnFooter", "TfrxChild",         "TfrxOverlay",
                                             "TfrxDetailData",   "TfrxSubdetailData", "TfrxDataBand4",
                                             "TfrxDataBand5",    "TfrxDataBand6",     "TfrxNullBand"};
        for (const char* b : bandas)
            if (clase == QLatin1String(b)) return true;
        return clase.startsWith(QLatin1String("Tfrx")) && clase.endsWith(QLatin1String("Band"));
    }

    static std::optional<Banda::Tipo> tipoBanda(const QString& clase) {
        using T = Banda::Tipo;
        if (clase == QLatin1String("TfrxReportTitle")) return T::TituloReporte;
        if (clase == QLatin1String("TfrxPageHeader")) return T::EncabezadoPagina;
        if (clase == QLatin1String("TfrxHeader")) return T::EncabezadoDatos;
        if (clase == QLatin1String("TfrxMasterData")) return T::Datos;
        if (clase == QLatin1String("TfrxFooter")) return T::PieDatos;
        if (clase == QLatin1String("TfrxReportSummary")) return T::Resumen;
        if (clase == QLatin1String("TfrxPageFooter")) return T::PiePagina;
        return std::nullopt;
    }

    Banda leerBanda(const xmlNode* n, Banda::Tipo tipo, const FuenteTexto& fuentePagina) {
        Banda b;
        b.tipo = tipo;
        b.nombre = nombreObjeto(n);
        b.arriba = numero(n, "Top", 0);
        b.izquierda = numero(n, "Left", 0);
        b.alto = numero(n, "Height", 0);
        if (b.alto < 0) fallar(QStringLiteral("la banda %1 tiene altura negativa").arg(b.nombre));
        b.conjunto = atributo(n, "DataSetName").trimmed();
        b.filas = entero(n, "RowCount", 0);
        if (b.filas < 0 || b.filas > 100000)
            fallar(QStringLiteral("la banda %1 pide %2 filas").arg(b.nombre).arg(b.filas));
        b.repetirEnPagina = verdadero(atributo(n, "ReprintOnNewPage"));
        const QString primera = atributo(n, "PrintOnFirstPage");
        if (!primera.isNull()) b.enPrimeraPagina = verdadero(primera);
        const QString ultima = atributo(n, "PrintOnLastPage");
        if (!ultima.isNull()) b.enUltimaPagina = verdadero(ultima);
        FuenteTexto fuenteBanda = fuentePagina;
        leerFuente(n, fuenteBanda);

        for (const xmlNode* h = xml::primerHijoElemento(n); h; h = xml::siguienteElemento(h)) {
            const QString clase = nombre(h);
            if (!visible(h)) continue;
            if (clase == QLatin1String("TfrxMemoView") || clase == QLatin1String("TfrxSysMemoView") ||
                clase == QLatin1String("TfrxDMPMemoView"))
                b.textos.push_back(leerTexto(h, fuenteBanda));
            else if (clase == QLatin1String("TfrxLineView"))
                b.lineas.push_back(leerLinea(h));
            else
                *omitidos_ << QStringLiteral("%1 (%2): no se dibuja").arg(nombreObjeto(h), clase);
        }
        return b;
    }

    QRectF caja(const xmlNode* n) const {
        return QRectF(numero(n, "Left", 0), numero(n, "Top", 0), numero(n, "Width", 0),
                      numero(n, "Height", 0));
    }

    ObjetoTexto leerTexto(const xmlNode* n, const FuenteTexto& fuenteBanda) {
        ObjetoTexto t;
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

        t.marco =
            conjuntoBits(n, "Frame.Typ", {{"ftLeft", 1}, {"ftRight", 2}, {"ftTop", 4}, {"ftBottom", 8}}, 0) &
            15;
        t.grosorMarco = numero(n, "Frame.Width", 1);
        t.colorMarco = colorTinta(n, "Frame.Color", t.colorMarco);
        if (const auto c = colorDelphi(n, "Color"); c && esColorPropio(*c)) t.relleno = rgb(*c);
        const QString ajuste = atributo(n, "WordWrap");
        if (!ajuste.isNull()) t.ajustarLineas = verdadero(ajuste);
        t.margenX = numero(n, "GapX", 2);
        t.margenY = numero(n, "GapY", 1);

        QString texto;
        for (const char* a : {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text", "Memo"}) {
            texto = atributo(n, a);
            if (!texto.isNull()) break;
        }
        // A box tied to a field by its properties alone shows that field.
        const QString campo = atributo(n, "DataField");
        if (texto.isEmpty() && !campo.isEmpty()) {
            Expresion e;
            e.tipo = Expresion::Tipo::Campo;
            e.conjunto = atributo(n, "DataSetName");
            e.nombre = campo;
            e.texto = e.conjunto + QLatin1String(".\"") + campo + QLatin1Char('"');
            t.partes.push_back(e);
            return t;
        }
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QString permitir = atributo(n, "AllowExpressions");
        if (!permitir.isNull() && !verdadero(permitir)) {
            if (!texto.isEmpty()) t.partes.push_back(Expresion::literal(texto));
            return t;
        }
        QChar abre = QLatin1Char('['), cierra = QLatin1Char(']');
        const QString delimitadores = atributo(n, "ExpressionDelimiters");
        if (!delimitadores.isNull()) {
            const QStringList d = delimitadores.split(QLatin1Char(','));
            if (d.size() != 2 || d[0].size() != 1 || d[1].size() != 1)
                fallar(QStringLiteral("%1 usa los delimitadores \"%2\"; se admiten dos caracteres sueltos")
                           .arg(t.nombre, delimitadores));
            abre = d[0][0];
            cierra = d[1][0];
        }
        QString error;
        auto partes = ::leerTexto(texto, abre, cierra, error);
        if (!partes) fallar(QStringLiteral("en %1: %2").arg(t.nombre, error));
        t.partes = std::move(*partes);
        return t;
    }

    ObjetoLinea leerLinea(const xmlNode* n) {
        ObjetoLinea l;
        l.nombre = nombreObjeto(n);
        l.caja = caja(n);
        l.grosor = numero(n, "Frame.Width", 1);
        l.color = colorTinta(n, "Frame.Color", l.color);
        return l;
    }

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
    QStringList* omitidos_ = nullptr;
    int siguienteId_ = 0;
};

} // namespace

Plantilla leerPlantilla(QByteArrayView datos, const QString& archivo) {
    if (datos.size() > kTamanoMaximo)
        throw ErrorPlantilla(archivo, QStringLiteral("el archivo mide más de 16 MB"));
    QString error;
    XmlDoc doc = xml::leerSeguro(datos, error);
    if (!doc) {
        // Old designers declared UTF-8 and wrote the shop's single-byte text;
        // such a file is read again as Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString comoUtf8 = utf8.decode(datos);
        if (!utf8.hasError())
            throw ErrorPlantilla(archivo, QStringLiteral("no es XML bien formado: ") + error);
        QString error1252;
        doc = xml::leerSeguro(desdeWin1252(datos).toUtf8(), error1252);
        if (!doc) throw ErrorPlantilla(archivo, QStringLiteral("no es XML bien formado: ") + error);
    }
    return Lector(archivo).leer(xmlDocGetRootElement(doc.get()));
}
