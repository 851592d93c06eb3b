#include "PintorReporte.h"

#include "common/Errores.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QVarLengthArray>

namespace {
QColor color(ColorRgb c) {
    return QColor::fromRgba(c);
}

QFont fuente(const FuenteTexto& f) {
    QFont q(f.familia);
    q.setPixelSize(std::max(1, f.pixeles));
    q.setBold(f.negrita);
    q.setItalic(f.cursiva);
    q.setUnderline(f.subrayada);
    q.setStrikeOut(f.tachada);
    // The same shapes at any scale: the page is laid out once for every device.
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

// The sides of the boxes with frames, gathered per pen: one call draws them all.
class Marcos {
public:
    void agregar(const QRectF& r, const ObjetoTexto& t) {
        if (!t.marco || t.grosorMarco <= 0) return;
        if (!lineas_.isEmpty() && (t.colorMarco != color_ || t.grosorMarco != grosor_)) pintarEn(*pintor_);
        color_ = t.colorMarco;
        grosor_ = t.grosorMarco;
        if (t.marco & 1) lineas_.append(QLineF(r.topLeft(), r.bottomLeft()));
        if (t.marco & 2) lineas_.append(QLineF(r.topRight(), r.bottomRight()));
        if (t.marco & 4) lineas_.append(QLineF(r.topLeft(), r.topRight()));
        if (t.marco & 8) lineas_.append(QLineF(r.bottomLeft(), r.bottomRight()));
    }
    // Drawing sets the painter's pen: `lapizCambiado` tells whoever tracks it.
    void pintarEn(QPainter& p) {
        if (lineas_.isEmpty()) return;
        p.setPen(QPen(color(color_), grosor_, Qt::SolidLine, Qt::SquareCap));
        p.drawLines(lineas_.constData(), int(lineas_.size()));
        lineas_.clear();
        *lapizCambiado_ = true;
    }
    Marcos(QPainter& p, bool& lapizCambiado) : pintor_(&p), lapizCambiado_(&lapizCambiado) {}

private:
    QPainter* pintor_;
    bool* lapizCambiado_;
    QVarLengthArray<QLineF, 256> lineas_;
    ColorRgb color_ = 0;
    double grosor_ = 0;
};
} // namespace

PintorReporte::PintorReporte(const MaquetaReporte& maqueta) : maqueta_(maqueta) {
    const Plantilla& plantilla = maqueta_.reporte().plantilla();
    fuentes_.resize(size_t(plantilla.textos));
    for (const PaginaPlantilla& pagina : plantilla.paginas)
        for (const Banda& b : pagina.bandas)
            for (const ObjetoTexto& t : b.textos)
                fuentes_[size_t(t.id)] = fuente(t.fuente);
}

void PintorReporte::pintar(QPainter& p, int numero) const {
    const Reporte& reporte = maqueta_.reporte();
    const PaginaMaqueta& pagina = maqueta_.pagina(numero);
    Reporte::Contexto contexto;
    contexto.pagina = numero + 1;
    contexto.totalPaginas = maqueta_.paginas();
    int fuenteActual = -1;
    ColorRgb tintaActual = 0;
    bool otroLapiz = true; // the pen is not the text's colour
    Marcos marcos(p, otroLapiz);
    for (const Colocacion& c : pagina.bandas) {
        contexto.fila = c.fila;
        contexto.linea = c.linea;
        const QPointF origen(c.x, c.y);
        for (const ObjetoTexto& t : c.banda->textos) {
            const QRectF caja = t.caja.translated(origen);
            if (t.relleno) p.fillRect(caja, color(*t.relleno));
            const QString texto = reporte.texto(t, contexto);
            if (!texto.isEmpty()) {
                // Fonts and pens are set only when they change: a page of a
                // list sets the same two again and again otherwise.
                if (fuenteActual != t.id &&
                    (fuenteActual < 0 || fuentes_[size_t(fuenteActual)] != fuentes_[size_t(t.id)]))
                    p.setFont(fuentes_[size_t(t.id)]);
                fuenteActual = t.id;
                if (otroLapiz || tintaActual != t.fuente.color) {
                    p.setPen(color(t.fuente.color));
                    tintaActual = t.fuente.color;
                    otroLapiz = false;
                }
                int banderas = int(t.alineacion);
                if (t.ajustarLineas) banderas |= Qt::TextWordWrap;
                // Text that does not fit is cut at the box, as on the designer's page.
                p.drawText(caja.adjusted(t.margenX, t.margenY, -t.margenX, -t.margenY), banderas, texto);
            }
            marcos.agregar(caja, t);
        }
        if (!c.banda->lineas.empty()) {
            marcos.pintarEn(p);
            otroLapiz = true;
            for (const ObjetoLinea& l : c.banda->lineas) {
                p.setPen(QPen(color(l.color), l.grosor));
                const QRectF r = l.caja.translated(origen);
                p.drawLine(r.topLeft(), r.bottomRight());
            }
        }
    }
    marcos.pintarEn(p);
}

void PintorReporte::imprimir(QPagedPaintDevice& d, bool fijarPapel) const {
    if (fijarPapel) d.setPageLayout(maqueta_.formato(0));
    QPainter p;
    if (!p.begin(&d)) throw ErrorRedIxo(QStringLiteral("No se pudo empezar a dibujar el reporte"));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < maqueta_.paginas(); ++i) {
        if (i > 0) {
            if (fijarPapel && !(maqueta_.formato(i) == maqueta_.formato(i - 1)))
                d.setPageLayout(maqueta_.formato(i));
            d.newPage();
        }
        p.save();
        p.scale(d.logicalDpiX() / 96.0, d.logicalDpiY() / 96.0);
        pintar(p, i);
        p.restore();
    }
    p.end();
}

void exportarPdf(const MaquetaReporte& maqueta, const QString& ruta) {
    QPdfWriter pdf(ruta);
    pdf.setResolution(1200);
    pdf.setCreator(QStringLiteral("Red Ixó"));
    pdf.setTitle(QFileInfo(maqueta.reporte().archivo()).completeBaseName());
    PintorReporte pintor(maqueta);
    try {
        pintor.imprimir(pdf);
    } catch (const ErrorRedIxo&) {
        throw ErrorRedIxo(QStringLiteral("No se pudo escribir el archivo PDF \"%1\"").arg(ruta));
    }
}
