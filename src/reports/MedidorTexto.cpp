#include "MedidorTexto.h"

#include <QTextLayout>
#include <cmath>

namespace {
// A text that fits to a hundredth of a pixel fits: the same line measured on
// another device may differ by that much.
constexpr double kHolgura = 0.01;

QFont fuenteDe(const FuenteTexto& f) {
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
} // namespace

MedidorTexto::MedidorTexto(const Plantilla& plantilla) {
    fuentes_.resize(size_t(plantilla.textos));
    for (const PaginaPlantilla& pagina : plantilla.paginas)
        for (const Banda& b : pagina.bandas)
            for (const ObjetoTexto& t : b.textos)
                fuentes_[size_t(t.id)] = fuenteDe(t.fuente);
    medidas_.reserve(fuentes_.size());
    for (const QFont& f : fuentes_)
        medidas_.emplace_back(f);
    anchos_.resize(fuentes_.size());
}

double MedidorTexto::anchoCaracter(int id, QChar c) const {
    const char16_t u = c.unicode();
    if (u >= 256) return medidas_[size_t(id)].horizontalAdvance(c);
    std::vector<double>& a = anchos_[size_t(id)];
    if (a.empty()) a.assign(256, -1);
    if (a[u] < 0) a[u] = medidas_[size_t(id)].horizontalAdvance(c);
    return a[u];
}

bool MedidorTexto::cabeEnUnaLinea(int id, const QString& texto, double ancho) const {
    // Kerning only brings these fonts' letters closer, and no line is a
    // pixel wider on another device: a sum that fits with a pixel to spare fits.
    double suma = 0;
    for (QChar c : texto) {
        if (c == QLatin1Char('\n')) return false;
        suma += anchoCaracter(id, c);
    }
    if (suma <= ancho - 1) return true;
    return medidas_[size_t(id)].horizontalAdvance(texto) <= ancho - 1;
}

QStringList MedidorTexto::lineas(const ObjetoTexto& t, const QString& texto, double ancho) const {
    const QFontMetricsF& fm = medidas_[size_t(t.id)];
    QStringList r;
    const QStringList parrafos = texto.split(QLatin1Char('\n'));
    for (const QString& p : parrafos) {
        // Most cells hold one short line: measured once, not laid out.
        if (!t.ajustarLineas || cabeEnUnaLinea(t.id, p, ancho)) {
            r << p;
            continue;
        }
        QTextLayout layout(p, fuentes_[size_t(t.id)]);
        QTextOption opcion;
        // A word longer than the box breaks inside it rather than cross the border.
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcion);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(std::max(1.0, ancho - 1));
            QString linea = p.mid(l.textStart(), l.textLength());
            while (linea.endsWith(QLatin1Char(' ')))
                linea.chop(1);
            r << linea;
        }
        layout.endLayout();
    }
    return r;
}

double MedidorTexto::altoNecesario(const ObjetoTexto& t, const QString& texto, double ancho) const {
    if (texto.isEmpty()) return 0;
    const QFontMetricsF& fm = medidas_[size_t(t.id)];
    if (cabeEnUnaLinea(t.id, texto, ancho - 2 * t.margenX)) return fm.height() + 2 * t.margenY;
    const qsizetype n = lineas(t, texto, ancho - 2 * t.margenX).size();
    return double(n - 1) * fm.lineSpacing() + fm.height() + 2 * t.margenY;
}

MedidorTexto::Disposicion MedidorTexto::disponer(const ObjetoTexto& t, const QString& texto,
                                                 const QRectF& caja) const {
    Disposicion d;
    const QFontMetricsF& fm = medidas_[size_t(t.id)];
    const QRectF dentro = caja.adjusted(t.margenX, t.margenY, -t.margenX, -t.margenY);
    const double ancho = dentro.width();
    if (fm.height() <= dentro.height() + kHolgura && cabeEnUnaLinea(t.id, texto, ancho)) {
        d.unaLinea = true;
        d.caja = dentro;
        return d;
    }
    QStringList ls = lineas(t, texto, ancho);
    const double paso = fm.lineSpacing();
    const int caben = std::max(1, int(std::floor((dentro.height() - fm.height() + kHolgura) / paso)) + 1);
    if (ls.size() > caben) {
        // The lines that fit; the last one carries the rest, cut with "…".
        QString resto = ls.mid(caben - 1).join(QLatin1Char(' '));
        ls = ls.mid(0, caben - 1);
        ls << resto;
    }
    for (QString& l : ls)
        if (fm.horizontalAdvance(l) > ancho - 1) {
            l = fm.elidedText(l, Qt::ElideRight, ancho);
            d.cortado = true;
        }
    const double alto = double(ls.size() - 1) * paso + fm.height();
    d.desborda = alto > dentro.height() + kHolgura;
    double y = dentro.top();
    if (!d.desborda) {
        if (t.alineacion & Qt::AlignVCenter)
            y += (dentro.height() - alto) / 2;
        else if (t.alineacion & Qt::AlignBottom)
            y += dentro.height() - alto;
    }
    d.lineas.reserve(size_t(ls.size()));
    for (const QString& l : ls) {
        double x = dentro.left();
        if (t.alineacion & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double w = fm.horizontalAdvance(l);
            x = t.alineacion & Qt::AlignRight ? dentro.right() - w : dentro.left() + (ancho - w) / 2;
        }
        d.lineas.push_back({QPointF(x, y + fm.ascent()), l});
        y += paso;
    }
    return d;
}
