#pragma once
// The pages of a prepared report: which band goes where on which page, with
// the row it shows. Bands have the height the template gives them (no band
// grows with its text), so laying out is arithmetic over the bands and rows
// and costs nothing next to painting.
#include "report/Reporte.h"

#include <QPageLayout>
#include <vector>

struct Colocacion {
    const Banda* banda = nullptr;
    double x = 0; // the band's top-left corner on the paper, in the designer's pixels
    double y = 0;
    int fila = -1; // the row its fields show
    int linea = 0; // the row's number within its data band
};

struct PaginaMaqueta {
    const PaginaPlantilla* plantilla = nullptr;
    std::vector<Colocacion> bandas;
};

class MaquetaReporte {
public:
    static constexpr double kPixelesPorMm = 96.0 / 25.4;

    explicit MaquetaReporte(const Reporte& reporte);

    const Reporte& reporte() const { return reporte_; }
    // An empty report (no template) has no page.
    int paginas() const { return int(paginas_.size()); }
    const PaginaMaqueta& pagina(int i) const { return paginas_[size_t(i)]; }
    // The paper of page i, without margins (the bands carry their place);
    // Letter for an empty report.
    QPageLayout formato(int i) const;

private:
    void maquetar(const PaginaPlantilla& plantilla);

    const Reporte& reporte_;
    std::vector<PaginaMaqueta> paginas_;
};
