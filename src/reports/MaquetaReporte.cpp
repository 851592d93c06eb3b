/*
 * Lays a prepared report out on pages: each template page in turn appends its pages to one list.
 * The layout walks the bands in print order: the title and page header at each page's top, then
 * per section its header, group headers, data rows, group footers and footer, then the summary.
 * The page footer is pinned to each page's bottom. A band that does not fit below the current y
 * starts a new page. The painter later reads each placement and asks contexto for the values its
 * expressions see.
 */
#include "MaquetaReporte.h"

#include <algorithm>

namespace {
// Slack for the fit and overlap tests, so rounding in measured text never breaks a page or shifts
// an object.
constexpr double kHolgura = 0.01; // a band that fits to the hundredth of a pixel fits

// The first band of a type on the page; any later one of the same type is ignored here; null when
// there is none.
const Banda* primera(const PaginaPlantilla& p, Banda::Tipo tipo) {
    for (const Banda& b : p.bandas)
        if (b.tipo == tipo) return &b;
    return nullptr;
}

// Overlap must exceed the slack: ranges [0,10] and [10,20] only touch (10 < 9.99 fails), so they
// do not overlap.
bool seSolapan(double a0, double a1, double b0, double b1) {
    return a0 < b1 - kHolgura && b0 < a1 - kHolgura;
}
} // namespace

// Pages are laid out in the template's order, so each template page follows the last page of the
// one before.
MaquetaReporte::MaquetaReporte(const Reporte& reporte) : reporte_(reporte), medidor_(reporte.plantilla()) {
    for (const PaginaPlantilla& p : reporte_.plantilla().paginas)
        maquetar(p);
}

// Out of range or without a template: Letter, 215.9 × 279.4 mm.
QPageLayout MaquetaReporte::formato(int i) const {
    QSizeF papel(215.9, 279.4);
    if (i >= 0 && i < paginas() && paginas_[size_t(i)].plantilla)
        papel = paginas_[size_t(i)].plantilla->papel;
    // A wider-than-tall paper is given as its portrait size plus Landscape (279.4 × 215.9 becomes
    // 215.9 × 279.4, Landscape), and ExactMatch keeps odd sizes as they are.
    const bool horizontal = papel.width() > papel.height();
    const QPageSize tamano(horizontal ? papel.transposed() : papel, QPageSize::Millimeter, QString(),
                           QPageSize::ExactMatch);
    return QPageLayout(tamano, horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

// Page numbers in the context start at 1.
Reporte::Contexto MaquetaReporte::contexto(int pagina, const Colocacion& c) const {
    Reporte::Contexto ctx;
    ctx.fila = c.fila;
    ctx.linea = c.linea;
    ctx.lineaTotal = c.lineaTotal;
    ctx.pagina = pagina + 1;
    // During layout the page list is still growing, so the total counts at least the page being
    // measured.
    ctx.totalPaginas = std::max(paginas(), pagina + 1);
    ctx.datos = c.datos;
    ctx.desde = c.desde;
    ctx.hasta = c.hasta;
    const Banda::Tipo t = c.banda->tipo;
    // Only the page header and footer see the page's row ranges, and only once that page exists.
    if ((t == Banda::Tipo::EncabezadoPagina || t == Banda::Tipo::PiePagina) && pagina < paginas())
        ctx.rangosPagina = &paginas_[size_t(pagina)].rangos;
    return ctx;
}

// A band's height starts as the template's; only a stretching band with texts that grow to their
// content measures anything.
void MaquetaReporte::medir(Colocacion& c, int pagina) const {
    const Banda& b = *c.banda;
    c.alto = b.alto;
    if (!b.estirar) return;
    const Reporte::Contexto ctx = contexto(pagina, c);
    const size_t nt = b.textos.size();
    std::vector<double> crece(nt, 0);
    bool alguno = false;
    for (size_t i = 0; i < nt; ++i) {
        const ObjetoTexto& t = b.textos[i];
        if (t.estirar != ObjetoTexto::Estirar::AlTexto) continue;
        // A text that needs more than its box grows by the difference: a box 20 high that needs 50
        // grows by 30.
        const double necesario = medidor_.altoNecesario(t, reporte_.texto(t, ctx), t.caja.width());
        if (necesario > t.caja.height() + kHolgura) {
            crece[i] = necesario - t.caja.height();
            alguno = true;
        }
    }
    // Nothing grew: bajadas and altos stay empty, and the painter draws the band as the template
    // has it.
    if (!alguno) {
        // Boxes that reach to the band's foot stay as they are.
        return;
    }
    // What lies below a grown text (and beside it) moves down with it.
    auto bajadaDe = [&](const QRectF& r) {
        double d = 0;
        for (size_t i = 0; i < nt; ++i) {
            const QRectF& g = b.textos[i].caja;
            if (crece[i] > 0 && g.bottom() <= r.top() + kHolgura &&
                seSolapan(g.left(), g.right(), r.left(), r.right()))
                d = std::max(d, crece[i]);
        }
        return d;
    };
    // Shifts are stored texts first, then lines, then pictures: the painter walks the objects in
    // that order with one index.
    c.bajadas.reserve(nt + b.lineas.size() + b.imagenes.size());
    c.altos.resize(nt);
    // The band grows by how far its lowest text now reaches below the lowest text bottom of the
    // template: band 40 high, lowest text bottom 30 grown by 30 gives 70.
    double fondoPlantilla = 0, fondo = 0;
    for (size_t i = 0; i < nt; ++i) {
        const QRectF& r = b.textos[i].caja;
        c.bajadas.push_back(float(bajadaDe(r)));
        c.altos[i] = float(r.height() + crece[i]);
        fondoPlantilla = std::max(fondoPlantilla, r.bottom());
        fondo = std::max(fondo, r.top() + c.bajadas[i] + c.altos[i]);
    }
    for (const ObjetoLinea& l : b.lineas)
        c.bajadas.push_back(float(bajadaDe(l.caja.normalized())));
    for (const ObjetoImagen& img : b.imagenes)
        c.bajadas.push_back(float(bajadaDe(img.caja)));
    // Bands that carry only lines or pictures keep their height, because the template bottom
    // starts at 0.
    c.alto = b.alto + std::max(0.0, fondo - std::max(fondoPlantilla, 0.0));
    // smMaxHeight: down to the band's (new) foot, so the row's frames line up.
    for (size_t i = 0; i < nt; ++i)
        if (b.textos[i].estirar == ObjetoTexto::Estirar::AlaBanda)
            c.altos[i] =
                float(std::max<double>(c.altos[i], c.alto - (b.textos[i].caja.top() + c.bajadas[i])));
}

// Margins and paper are in millimetres; placements are in the designer's pixels.
void MaquetaReporte::maquetar(const PaginaPlantilla& plantilla) {
    const double arriba = plantilla.margenes.top() * kPixelesPorMm;
    const double abajo = (plantilla.papel.height() - plantilla.margenes.bottom()) * kPixelesPorMm;
    const double izquierda = plantilla.margenes.left() * kPixelesPorMm;

    const Banda* titulo = primera(plantilla, Banda::Tipo::TituloReporte);
    const Banda* encabezado = primera(plantilla, Banda::Tipo::EncabezadoPagina);
    const Banda* pie = primera(plantilla, Banda::Tipo::PiePagina);
    const Banda* resumen = primera(plantilla, Banda::Tipo::Resumen);
    // The lowest point the body bands may reach: above the page footer's template height.
    const double limite = abajo - (pie ? pie->alto : 0);

    // This template page's first page, so a footer's first-page rule applies to each template page
    // on its own.
    const size_t primeraPagina = paginas_.size();
    PaginaMaqueta* actual = nullptr;
    double y = 0;
    bool conContenido = false; // anything but the page's own header on it
    // The last row placed: the title, headers, footers and summary read their fields at this row.
    int fila = reporte_.filaInicial();
    int ultimaLinea = 0, ultimaLineaTotal = 0;

    // The page being filled: the last one in the list.
    auto indice = [&] { return int(paginas_.size()) - 1; };
    auto hacer = [&](const Banda* b, int filaBanda) {
        Colocacion c;
        c.banda = b;
        c.fila = filaBanda;
        c.linea = ultimaLinea;
        c.lineaTotal = ultimaLineaTotal;
        return c;
    };
    // Bands not yet measured are measured here; each band is placed at y, and y moves down by its
    // height.
    auto poner = [&](Colocacion c) {
        if (c.alto == 0 && c.bajadas.empty()) medir(c, indice());
        c.x = izquierda + c.banda->izquierda;
        c.y = y;
        y += c.alto;
        actual->bandas.push_back(std::move(c));
    };
    // The footer is placed outside the flow, at the foot of the printable area. It is skipped on
    // this template's first page unless enPrimeraPagina is set, and on its last page unless
    // enUltimaPagina is set; a one-page report needs both flags.
    auto cerrar = [&](bool ultima) {
        const bool esPrimera = paginas_.size() - 1 == primeraPagina;
        if (pie && (!esPrimera || pie->enPrimeraPagina) && (!ultima || pie->enUltimaPagina)) {
            Colocacion c = hacer(pie, fila);
            medir(c, indice());
            c.x = izquierda + pie->izquierda;
            c.y = abajo - pie->alto;
            actual->bandas.push_back(std::move(c));
        }
    };
    // The page header alone does not count as content; the title does, so a band that does not fit
    // below a title moves to the next page.
    auto nueva = [&](bool esPrimera) {
        paginas_.push_back({&plantilla, {}, {}});
        actual = &paginas_.back();
        y = arriba;
        conContenido = false;
        if (esPrimera && titulo && plantilla.tituloAntesQueEncabezado) poner(hacer(titulo, fila));
        if (encabezado && (!esPrimera || encabezado->enPrimeraPagina)) poner(hacer(encabezado, fila));
        if (esPrimera && titulo && !plantilla.tituloAntesQueEncabezado) poner(hacer(titulo, fila));
        conContenido = esPrimera && titulo;
    };
    // A band that does not fit starts a new page, unless the page holds
    // nothing yet: then it is placed anyway (and cut at the margin).
    auto asegurar = [&](double alto) {
        // Returns whether it broke the page, so the caller can repeat the headers.
        if (y + alto <= limite + kHolgura || !conContenido) return false;
        cerrar(false);
        nueva(false);
        return true;
    };
    auto medida = [&](Colocacion c) {
        medir(c, indice());
        return c;
    };

    nueva(true);
    for (const Seccion& s : plantilla.secciones) {
        const Banda* datos = &plantilla.bandas[size_t(s.datos)];
        const Banda* cabecera = s.encabezado >= 0 ? &plantilla.bandas[size_t(s.encabezado)] : nullptr;
        const Banda* pieDatos = s.pie >= 0 ? &plantilla.bandas[size_t(s.pie)] : nullptr;
        // A section with no rows places nothing, not even its header or footer.
        const int n = reporte_.filasDe(*datos);
        if (n <= 0) continue;
        const size_t niveles = s.grupos.size();
        // The first row of the group that is open at each level.
        std::vector<int> inicioGrupo(niveles, 0);
        // The row after the group that starts at i on this level: the next row that opens a group
        // there, or n.
        auto finGrupo = [&](int nivel, int i) {
            int j = i + 1;
            while (j < n && !reporte_.empiezaGrupo(*datos, nivel, j))
                ++j;
            return j;
        };
        auto alcance = [&](Colocacion c, int desde, int hasta) {
            c.datos = datos;
            c.desde = desde;
            c.hasta = hasta;
            return c;
        };
        // Rows arrive in order, so each data band keeps one contiguous range per page: rows 5, 6
        // and 7 give {datos, 5, 8}.
        auto anotarFila = [&](int i) {
            for (Reporte::RangoFilas& r : actual->rangos)
                if (r.datos == datos) {
                    r.hasta = i + 1;
                    return;
                }
            actual->rangos.push_back({datos, i, i + 1});
        };
        const int primeraFila = reporte_.filaDe(*datos, 0);
        if (cabecera) {
            Colocacion c = medida(alcance(hacer(cabecera, primeraFila), 0, n));
            // Room is asked for the header plus one data row at its template height.
            asegurar(c.alto + datos->alto); // never a header alone at the foot of a page
            poner(std::move(c));
            conContenido = true;
        }
        int lineaGrupo = 0;
        int filaAnterior = primeraFila;
        // Footers close the innermost group first. Each footer shows the group's last row, covers
        // [start, i) and gives its Line# as the group's row count.
        auto cerrarGrupos = [&](int desdeNivel, int i) {
            for (int g = int(niveles) - 1; g >= desdeNivel; --g) {
                const int p = s.piesGrupo[size_t(g)];
                if (p < 0) continue;
                ultimaLinea = i - inicioGrupo[size_t(g)];
                Colocacion c = medida(
                    alcance(hacer(&plantilla.bandas[size_t(p)], filaAnterior), inicioGrupo[size_t(g)], i));
                asegurar(c.alto);
                poner(std::move(c));
                conContenido = true;
            }
        };
        for (int i = 0; i < n; ++i) {
            const int f = reporte_.filaDe(*datos, i);
            // The outermost level that opens a group at this row; every deeper level restarts with
            // it. niveles means none does.
            int empieza = int(niveles);
            for (int g = 0; g < int(niveles); ++g)
                if (reporte_.empiezaGrupo(*datos, g, i)) {
                    empieza = g;
                    break;
                }
            // Row 0 has no group open yet, so there is nothing to close.
            if (i > 0 && empieza < int(niveles)) cerrarGrupos(empieza, i);
            for (int g = empieza; g < int(niveles); ++g) {
                const Banda* grupo = &plantilla.bandas[size_t(s.grupos[size_t(g)])];
                inicioGrupo[size_t(g)] = i;
                // A group that asks for a new page only breaks when this is not the section's
                // first row and the page already holds something.
                if (grupo->nuevaPagina && i > 0 && conContenido) {
                    cerrar(false);
                    nueva(false);
                }
                ultimaLinea = 0;
                Colocacion c = medida(alcance(hacer(grupo, f), i, finGrupo(g, i)));
                asegurar(c.alto + datos->alto); // a group header never alone at the foot of a page
                poner(std::move(c));
                conContenido = true;
            }
            // Line# counts rows since the last group start and LineThrough# counts rows within the
            // section: with groups starting at rows 0 and 3, row 4 has Line# 2 and LineThrough# 5.
            if (empieza < int(niveles)) lineaGrupo = 0;
            ++lineaGrupo;
            ultimaLinea = lineaGrupo;
            ultimaLineaTotal = i + 1;
            Colocacion c = medida(hacer(datos, f));
            // Repeated headers show the current row. A repeated group header keeps its group's
            // full range; poner measures these headers.
            if (asegurar(c.alto)) {
                // A new page repeats the headers that ask for it, at this row.
                if (cabecera && cabecera->repetirEnPagina) poner(alcance(hacer(cabecera, f), 0, n));
                for (size_t g = 0; g < niveles; ++g) {
                    const Banda* grupo = &plantilla.bandas[size_t(s.grupos[g])];
                    if (grupo->repetirEnPagina)
                        poner(alcance(hacer(grupo, f), inicioGrupo[g], finGrupo(int(g), inicioGrupo[g])));
                }
            }
            poner(std::move(c));
            anotarFila(i);
            conContenido = true;
            // Updated only after the row is placed, so group footers closed at the next row still
            // see this one.
            fila = f;
            filaAnterior = f;
        }
        // Once the rows run out, every open group closes at n.
        cerrarGrupos(0, n);
        if (pieDatos) {
            ultimaLinea = n;
            Colocacion c = medida(alcance(hacer(pieDatos, fila), 0, n));
            asegurar(c.alto);
            poner(std::move(c));
            conContenido = true;
        }
        // Later bands (the summary, the next section's header) see the section's row count as both
        // line numbers.
        ultimaLinea = n;
        ultimaLineaTotal = n;
    }
    if (resumen) {
        Colocacion c = medida(hacer(resumen, fila));
        asegurar(c.alto);
        poner(std::move(c));
    }
    // The last page gets its footer only if enUltimaPagina allows it.
    cerrar(true);
}
