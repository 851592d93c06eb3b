/*
 * Builds the "Recargas Realizadas" report. It loads the OperRealizadas template, re-runs the
 * page's filter on TTransacciones before binding it, so the report holds exactly the filtered
 * rows, then sets the date range and the shop's variables. The result is shown stamped with the
 * session clock's current time.
 */
#include "ReporteRecargas.h"

#include "HistorialRecargas.h"
#include "common/FormatoRegional.h"
#include "data/TRDatos.h"
#include "report/DatosComercio.h"
#include "report/Reporte.h"
#include "sesion/Sesion.h"

void emitirReporteRecargas(Sesion& sesion, const FiltroRecargas& filtro) {
    PresentadorReporte* presentador = sesion.presentadorReportes();
    if (!presentador) return;
    TRDatos& datos = sesion.datos();
    const FormatoRegional& f = FormatoRegional::actual();
    Reporte r;
    r.cargarDesdeArchivo(rutaPlantilla(PlantillasReporte::OperRealizadas));
    HistorialRecargas::filtrar(datos, filtro);
    r.enlazar(PlantillasReporte::dbReporte, datos.TTransacciones);
    r.setTexto(QStringLiteral("FechaInicial"), f.fecha(filtro.desde));
    r.setTexto(QStringLiteral("FechaFinal"), f.fecha(filtro.hasta));
    fijarDatosComercio(r, datos, sesion.terminal());
    r.mostrarEn(*presentador, sesion.reloj().ahora());
}
