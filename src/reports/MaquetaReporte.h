#pragma once
// The pages of a prepared report: which band goes where on which page, with
// the row it shows, the rows its totals cover and, for a band that grows with
// its text, how tall it and each of its texts are there. Only stretching
// bands measure text; every other band has the height the template gives it.
#include "MedidorTexto.h"
#include "report/Reporte.h"

#include <QPageLayout>
#include <vector>

struct Colocacion {
    const Banda* banda = nullptr;
    double x = 0; // the band's top-left corner on the paper, in the designer's pixels
    double y = 0;
    double alto = 0;    // its height here: the template's, or more when it grew
    int fila = -1;      // the row its fields show
    int linea = 0;      // Line#: the row's number within its group
    int lineaTotal = 0; // LineThrough#: within its data band
    // The rows its totals cover: a data or group header's or footer's.
    const Banda* datos = nullptr;
    int desde = 0;
    int hasta = 0;
    // A band that grew: each object's shift down (texts, then lines, then
    // pictures) and each text's height. Empty: as in the template.
    std::vector<float> bajadas;
    std::vector<float> altos;

    double bajada(size_t objeto) const { return objeto < bajadas.size() ? bajadas[objeto] : 0; }
    double altoTexto(size_t texto, double plantilla) const {
        return texto < altos.size() ? altos[texto] : plantilla;
    }
};

struct PaginaMaqueta {
    const PaginaPlantilla* plantilla = nullptr;
    std::vector<Colocacion> bandas;
    // The rows of each data band that the page shows (page header and footer totals).
    std::vector<Reporte::RangoFilas> rangos;
};

class MaquetaReporte {
public:
    static constexpr double kPixelesPorMm = 96.0 / 25.4;

    explicit MaquetaReporte(const Reporte& reporte);

    const Reporte& reporte() const { return reporte_; }
    const MedidorTexto& medidor() const { return medidor_; }
    // An empty report (no template) has no page.
    int paginas() const { return int(paginas_.size()); }
    const PaginaMaqueta& pagina(int i) const { return paginas_[size_t(i)]; }
    // The paper of page i, without margins (the bands carry their place);
    // Letter for an empty report.
    QPageLayout formato(int i) const;
    // Where a band's text is printed there: the context its expressions read.
    Reporte::Contexto contexto(int pagina, const Colocacion& c) const;

private:
    void maquetar(const PaginaPlantilla& plantilla);
    // A band at a row: its height, grown to its texts when it stretches.
    void medir(Colocacion& c, int pagina) const;

    const Reporte& reporte_;
    MedidorTexto medidor_;
    std::vector<PaginaMaqueta> paginas_;
};
