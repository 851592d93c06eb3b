/*
 * Turns a day's reconciliation into a report document. prepararConciliacion loads the template and
 * fills one six-column table: differences first, then the top-up re-query notes, then totals, plus
 * the day and a summary text. emitirConciliacion takes the session's presenter, prepares the
 * report and shows it, and warns the cashier when the template is missing.
 */
#include "DocumentoConciliacion.h"

#include "common/Cajero.h"
#include "common/FormatoRegional.h"
#include "report/Reporte.h"
#include "sesion/Sesion.h"

// Returns false only when the template fails to load, before anything is filled.
bool prepararConciliacion(Reporte& r, const QString& ruta, const ConciliacionDelDia& c) {
    if (!r.cargarDesdeArchivo(ruta)) return false;
    Reporte::Filas filas;
    filas.columnas = {QStringLiteral("CONCEPTO"), QStringLiteral("SERVICIO"), QStringLiteral("REFERENCIA"),
                      QStringLiteral("LLAVE"), QStringLiteral("MONTO"), QStringLiteral("DETALLE")};
    for (const DiferenciaDia& d : c.diferencias)
        filas.filas.push_back({nombreClase(d.clase), d.servicio, d.referencia, d.llave, d.monto.formatear(),
                               d.detalle + QStringLiteral(" Qué hacer: ") + d.queHacer});
    for (const QString& l : c.liquidadas)
        filas.filas.push_back({QStringLiteral("Recarga reconsultada"), QString(), QString(), QString(), QString(), l});
    // A total's count goes in the REFERENCIA column, so 3 operations show as "3 op.".
    for (const TotalDia& t : c.totales)
        filas.filas.push_back({t.operacion, t.servicio,
                               QStringLiteral("%1 op.").arg(t.cantidad), QString(), t.monto.formatear(), QString()});
    r.enlazar(PlantillasReporte::dbReporte, std::move(filas));
    r.setTexto(QStringLiteral("Dia"), FormatoRegional::actual().fecha(c.dia));
    r.setTexto(QStringLiteral("Resumen"),
               c.cuadra() ? QStringLiteral("Sin diferencias: Red Ixó, el historial y la caja diaria coinciden.")
                          : QStringLiteral("%1 diferencia(s); cada una dice qué hacer.").arg(c.diferencias.size()));
    return true;
}

void emitirConciliacion(Sesion& sesion, const ConciliacionDelDia& c, Cajero& cajero) {
    PresentadorReporte* presentador = sesion.presentadorReportes();
    // Without a presenter in the session, nothing is prepared or shown.
    if (!presentador) return;
    Reporte r;
    const QString ruta = rutaPlantilla(PlantillasReporte::Conciliacion);
    if (!prepararConciliacion(r, ruta, c)) {
        cajero.aviso(Icono::Error, QStringLiteral("Cierre del Día"),
                     QStringLiteral("No se encuentra la plantilla %1.").arg(ruta));
        return;
    }
    // The report is stamped with the session clock's current time.
    r.mostrarEn(*presentador, sesion.reloj().ahora());
}
