#include "MaquetaReporte.h"

#include <algorithm>

namespace {
constexpr double kHolgura = 0.01; // a band that fits to the hundredth of a pixel fits

const Banda* primera(const PaginaPlantilla& p, Banda::Tipo tipo) {
    for (const Banda& b : p.bandas)
        if (b.tipo == tipo) return &b;
    return nullptr;
}
} // namespace

MaquetaReporte::MaquetaReporte(const Reporte& reporte) : reporte_(reporte) {
    for (const PaginaPlantilla& p : reporte_.plantilla().paginas)
        maquetar(p);
}

QPageLayout MaquetaReporte::formato(int i) const {
    QSizeF papel(215.9, 279.4);
    if (i >= 0 && i < paginas() && paginas_[size_t(i)].plantilla)
        papel = paginas_[size_t(i)].plantilla->papel;
    const bool horizontal = papel.width() > papel.height();
    const QPageSize tamano(horizontal ? papel.transposed() : papel, QPageSize::Millimeter, QString(),
                           QPageSize::ExactMatch);
    return QPageLayout(tamano, horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

void MaquetaReporte::maquetar(const PaginaPlantilla& plantilla) {
    const double arriba = plantilla.margenes.top() * kPixelesPorMm;
    const double abajo = (plantilla.papel.height() - plantilla.margenes.bottom()) * kPixelesPorMm;
    const double izquierda = plantilla.margenes.left() * kPixelesPorMm;

    const Banda* titulo = primera(plantilla, Banda::Tipo::TituloReporte);
    const Banda* encabezado = primera(plantilla, Banda::Tipo::EncabezadoPagina);
    const Banda* pie = primera(plantilla, Banda::Tipo::PiePagina);
    const Banda* resumen = primera(plantilla, Banda::Tipo::Resumen);
    const double limite = abajo - (pie ? pie->alto : 0);

    // Data bands in the designer's order; a data header belongs to the data
    // band below it, a data footer to the one above it.
    std::vector<const Banda*> orden;
    for (const Banda& b : plantilla.bandas)
        if (b.tipo == Banda::Tipo::Datos || b.tipo == Banda::Tipo::EncabezadoDatos ||
            b.tipo == Banda::Tipo::PieDatos)
            orden.push_back(&b);
    std::stable_sort(orden.begin(), orden.end(),
                     [](const Banda* a, const Banda* b) { return a->arriba < b->arriba; });

    const size_t primeraPagina = paginas_.size();
    PaginaMaqueta* actual = nullptr;
    double y = 0;
    bool conContenido = false; // anything but the page's own header on it
    int fila = reporte_.filaInicial();

    auto colocar = [&](const Banda* b, int filaBanda, int linea) {
        actual->bandas.push_back({b, izquierda + b->izquierda, y, filaBanda, linea});
        y += b->alto;
    };
    auto cerrar = [&](bool ultima) {
        const bool esPrimera = paginas_.size() - 1 == primeraPagina;
        if (pie && (!esPrimera || pie->enPrimeraPagina) && (!ultima || pie->enUltimaPagina)) {
            actual->bandas.push_back({pie, izquierda + pie->izquierda, abajo - pie->alto, fila, 0});
        }
    };
    auto nueva = [&](bool esPrimera) {
        paginas_.push_back({&plantilla, {}});
        actual = &paginas_.back();
        y = arriba;
        conContenido = false;
        if (esPrimera && titulo && plantilla.tituloAntesQueEncabezado) colocar(titulo, fila, 0);
        if (encabezado && (!esPrimera || encabezado->enPrimeraPagina)) colocar(encabezado, fila, 0);
        if (esPrimera && titulo && !plantilla.tituloAntesQueEncabezado) colocar(titulo, fila, 0);
        conContenido = esPrimera && titulo;
    };
    // A band that does not fit starts a new page, unless the page holds
    // nothing yet: then it is placed anyway (and cut at the margin).
    auto asegurar = [&](double alto) {
        if (y + alto <= limite + kHolgura || !conContenido) return false;
        cerrar(false);
        nueva(false);
        return true;
    };

    nueva(true);
    for (size_t i = 0; i < orden.size(); ++i) {
        const Banda* datos = orden[i];
        if (datos->tipo != Banda::Tipo::Datos) continue;
        const Banda* cabecera =
            i > 0 && orden[i - 1]->tipo == Banda::Tipo::EncabezadoDatos ? orden[i - 1] : nullptr;
        const Banda* pieDatos =
            i + 1 < orden.size() && orden[i + 1]->tipo == Banda::Tipo::PieDatos ? orden[i + 1] : nullptr;
        const int n = reporte_.filasDe(*datos);
        if (n <= 0) continue;
        if (cabecera) {
            asegurar(cabecera->alto + datos->alto); // never a header alone at the foot of a page
            colocar(cabecera, fila, 0);
            conContenido = true;
        }
        for (int r = 0; r < n; ++r) {
            const int filaDatos = datos->conjunto.isEmpty() ? reporte_.filaInicial() : r;
            if (asegurar(datos->alto) && cabecera && cabecera->repetirEnPagina)
                colocar(cabecera, filaDatos, 0);
            colocar(datos, filaDatos, r + 1);
            conContenido = true;
            fila = filaDatos;
        }
        if (pieDatos) {
            asegurar(pieDatos->alto);
            colocar(pieDatos, fila, 0);
            conContenido = true;
        }
    }
    if (resumen) {
        asegurar(resumen->alto);
        colocar(resumen, fila, 0);
    }
    cerrar(true);
}
