/*
 * Draws the pages of a laid-out report on a painter. Pictures are decoded once, when the painter
 * is built; unreadable ones are listed in avisos_ and left out. pintar takes each band in the
 * layout's order. For each band it draws its texts (fill, text, frame), then its lines, then its
 * pictures, applying the shifts and heights the layout recorded. Text frames are batched per pen
 * and flushed before lines or at the page's end. imprimir drives a paged device page by page,
 * scaling designer pixels to the device; exportarPdf does the same into a PDF file.
 */
#include "PintorReporte.h"

#include "common/Errores.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QVarLengthArray>

namespace {
// ColorRgb is read as an ARGB value, alpha included.
QColor color(ColorRgb c) {
    return QColor::fromRgba(c);
}

// The sides of the boxes with frames, gathered per pen: one call draws them all.
class Marcos {
public:
    // Frame bits: 1 left, 2 right, 4 top, 8 bottom, so 5 draws the left and top sides. A change of
    // colour or width first draws the sides gathered under the old pen.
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
        // Square caps reach half the width past each end, so the sides meet at the corners without
        // a notch.
        p.setPen(QPen(color(color_), grosor_, Qt::SolidLine, Qt::SquareCap));
        p.drawLines(lineas_.constData(), int(lineas_.size()));
        lineas_.clear();
        *lapizCambiado_ = true;
    }
    Marcos(QPainter& p, bool& lapizCambiado) : pintor_(&p), lapizCambiado_(&lapizCambiado) {}

private:
    QPainter* pintor_;
    bool* lapizCambiado_;
    // Up to 256 sides are kept without allocating.
    QVarLengthArray<QLineF, 256> lineas_;
    ColorRgb color_ = 0;
    double grosor_ = 0;
};
} // namespace

// Pictures are keyed by their object's address, so the template must outlive the painter.
PintorReporte::PintorReporte(const MaquetaReporte& maqueta) : maqueta_(maqueta) {
    for (const PaginaPlantilla& pagina : maqueta_.reporte().plantilla().paginas)
        for (const Banda& b : pagina.bandas)
            for (const ObjetoImagen& img : b.imagenes) {
                QImage imagen = QImage::fromData(img.datos);
                if (imagen.isNull())
                    avisos_
                        << QStringLiteral("%1 (TfrxPictureView): la imagen no se puede leer").arg(img.nombre);
                else
                    imagenes_.emplace(&img, std::move(imagen));
            }
}

namespace {
// Where a picture goes in its box: scaled to it (keeping its shape when
// asked), or at its own size; centred when asked, else from the top left.
QRectF lugarImagen(const ObjetoImagen& img, const QImage& imagen, const QRectF& caja) {
    // Scaled with its shape kept, a 100 × 50 picture in a 40 × 40 box becomes 40 × 20; centred, it
    // starts 10 down.
    QSizeF tamano = imagen.size();
    if (img.ajustar) {
        tamano = img.mantenerProporcion ? tamano.scaled(caja.size(), Qt::KeepAspectRatio) : caja.size();
    }
    QPointF esquina = caja.topLeft();
    if (img.centrar)
        esquina += QPointF((caja.width() - tamano.width()) / 2, (caja.height() - tamano.height()) / 2);
    return QRectF(esquina, tamano);
}
} // namespace

// One index runs over texts, lines and pictures in turn, matching the order of the layout's
// shifts.
void PintorReporte::pintar(QPainter& p, int numero) const {
    const Reporte& reporte = maqueta_.reporte();
    const MedidorTexto& medidor = maqueta_.medidor();
    const PaginaMaqueta& pagina = maqueta_.pagina(numero);
    // -1: no font set yet. Two ids whose fonts are equal do not set the font again.
    int fuenteActual = -1;
    ColorRgb tintaActual = 0;
    // Starts true, so the first text sets its colour.
    bool otroLapiz = true; // the pen is not the text's colour
    Marcos marcos(p, otroLapiz);
    for (const Colocacion& c : pagina.bandas) {
        const Reporte::Contexto contexto = maqueta_.contexto(numero, c);
        const QPointF origen(c.x, c.y);
        size_t objeto = 0;
        for (size_t k = 0; k < c.banda->textos.size(); ++k, ++objeto) {
            const ObjetoTexto& t = c.banda->textos[k];
            QRectF caja = t.caja.translated(origen);
            // In a grown band each text moves down and takes its grown height.
            if (!c.bajadas.empty()) {
                caja.translate(0, c.bajada(objeto));
                caja.setHeight(c.altoTexto(k, t.caja.height()));
            }
            // The fill is drawn even when the text is empty.
            if (t.relleno) p.fillRect(caja, color(*t.relleno));
            const QString texto = reporte.texto(t, contexto);
            if (!texto.isEmpty()) {
                // Fonts and pens are set only when they change: a page of a
                // list sets the same two again and again otherwise.
                if (fuenteActual != t.id &&
                    (fuenteActual < 0 || medidor.fuente(fuenteActual) != medidor.fuente(t.id)))
                    p.setFont(medidor.fuente(t.id));
                fuenteActual = t.id;
                if (otroLapiz || tintaActual != t.fuente.color) {
                    p.setPen(color(t.fuente.color));
                    tintaActual = t.fuente.color;
                    otroLapiz = false;
                }
                const MedidorTexto::Disposicion d = medidor.disponer(t, texto, caja);
                // A one-line text is drawn by the painter with its alignment; its frame is added
                // here because continue skips the later call.
                if (d.unaLinea) {
                    p.drawText(d.caja, int(t.alineacion), texto);
                    marcos.agregar(caja, t);
                    continue;
                }
                // Clipped only when even the lines that fit are taller than the box.
                if (d.desborda) {
                    p.save();
                    p.setClipRect(caja, Qt::IntersectClip);
                }
                for (const MedidorTexto::Linea& l : d.lineas)
                    p.drawText(l.base, l.texto);
                if (d.desborda) p.restore();
            }
            // Frames of multi-line and empty texts.
            marcos.agregar(caja, t);
        }
        if (!c.banda->lineas.empty()) {
            // Pending frames are drawn before lines change the pen, and the next text must set its
            // colour again.
            marcos.pintarEn(p);
            otroLapiz = true;
            for (const ObjetoLinea& l : c.banda->lineas) {
                p.setPen(QPen(color(l.color), l.grosor));
                // A line runs from its box's top-left to its bottom-right corner, moved down with
                // what grew above it.
                const QRectF r = l.caja.translated(origen).translated(0, c.bajada(objeto++));
                p.drawLine(r.topLeft(), r.bottomRight());
            }
        }
        for (const ObjetoImagen& img : c.banda->imagenes) {
            const QRectF caja = img.caja.translated(origen).translated(0, c.bajada(objeto++));
            const auto i = imagenes_.find(&img);
            // A picture that could not be read is skipped; it was reported when the painter was
            // built.
            if (i == imagenes_.end()) continue;
            p.save();
            // The clip keeps a picture drawn at its own size inside its box.
            p.setClipRect(caja, Qt::IntersectClip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(lugarImagen(img, i->second, caja), i->second);
            p.restore();
        }
    }
    marcos.pintarEn(p);
}

// With fijarPapel the device gets the paper of the first page, and later a new one only when a
// page's paper differs from the page before; QPageLayout is compared with == only. A painter that
// cannot start throws.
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
        // Designer pixels are 96 to the inch: at 1200 dpi each one is 12.5 device units.
        p.scale(d.logicalDpiX() / 96.0, d.logicalDpiY() / 96.0);
        pintar(p, i);
        p.restore();
    }
    p.end();
}

// The PDF's title is the report file's name without its folder or last extension.
void exportarPdf(const MaquetaReporte& maqueta, const QString& ruta) {
    QPdfWriter pdf(ruta);
    pdf.setResolution(1200);
    pdf.setCreator(QStringLiteral("Red Ixó"));
    pdf.setTitle(QFileInfo(maqueta.reporte().archivo()).completeBaseName());
    PintorReporte pintor(maqueta);
    // Any drawing error is reported again with the path of the file that could not be written.
    try {
        pintor.imprimir(pdf);
    } catch (const ErrorRedIxo&) {
        throw ErrorRedIxo(QStringLiteral("No se pudo escribir el archivo PDF \"%1\"").arg(ruta));
    }
}
