/*
 * Writes each report it gets to the PDF path, keeping the page count and a tally.
 */
#include "PresentadorPdf.h"

#include "PintorReporte.h"

void PresentadorPdf::mostrar(const Reporte& reporte) {
    const MaquetaReporte maqueta(reporte);
    exportarPdf(maqueta, ruta_);
    paginas_ = maqueta.paginas();
    ++veces_;
}
