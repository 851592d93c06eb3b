/*
 * Builds the services report over TServicios and computes per-row display values for its layout.
 * emitirReporteServicios checks the list, re-filters it with the page's filter and binds the
 * template to it. It then sets the date range and the shop fields and registers calcular for the
 * layout's computed names. calcular writes positions 0 to 3 of the value list, in the order
 * nombres() gives.
 */
#include "ReporteServicios.h"

#include "HistorialServicios.h"
#include "common/Cajero.h"
#include "common/Codigos.h"
#include "common/FormatoRegional.h"
#include "data/TRDatos.h"
#include "report/DatosComercio.h"
#include "report/Reporte.h"
#include "sesion/Sesion.h"

void emitirReporteServicios(Sesion& sesion, const FiltroServicios& filtro, Cajero& cajero) {
    PresentadorReporte* presentador = sesion.presentadorReportes();
    if (!presentador) return;
    TRDatos& datos = sesion.datos();
    ConjuntoDatos& TServicios = datos.TServicios;
    // The list as it is now (after a payment, that payment alone) decides.
    if (!TServicios.activo() || TServicios.fin() ||
        TServicios.valor(QStringLiteral("COD_SERVICIO")).isNull()) {
        cajero.aviso(Icono::Advertencia, QStringLiteral("Reporte Vacío."),
                     QStringLiteral("No hay datos para mostrar."));
        return;
    }
    const FormatoRegional& f = FormatoRegional::actual();
    Reporte r;
    r.cargarDesdeArchivo(rutaPlantilla(PlantillasReporte::ServPublicos));
    // The re-filter runs only after the emptiness check above has passed on the list as it stood.
    HistorialServicios::filtrar(datos, filtro);
    r.enlazar(PlantillasReporte::dbReporte, TServicios);
    r.setTexto(QStringLiteral("FechaInicial"), f.fecha(filtro.desde));
    r.setTexto(QStringLiteral("FechaFinal"), f.fecha(filtro.hasta));
    fijarDatosComercio(r, datos, sesion.terminal());
    r.setCalculados(ValoresServicios::nombres(), ValoresServicios::calcular);
    // The report is stamped with the session clock's current time.
    r.mostrarEn(*presentador, sesion.reloj().ahora());
}

const QStringList& ValoresServicios::nombres() {
    static const QStringList n = {QStringLiteral("servicio"), QStringLiteral("tipoLlave"),
                                  QStringLiteral("periodo"), QStringLiteral("tipoTransaccion")};
    return n;
}

// Writes only where a rule matches. Positions follow nombres(), so the order there and the indexes
// here must agree.
void ValoresServicios::calcular(const ConjuntoDatos& ds, int fila, QStringList& v) {
    auto col = [&](const char* nombre) {
        return ds.valorEn(fila, ds.indiceColumna(QLatin1String(nombre))).toString();
    };
    const QString cod = col("COD_SERVICIO");
    if (cod == QLatin1String("25"))
        v[0] = QStringLiteral("ICE TELEFONIA");
    else if (cod == QLatin1String("27"))
        v[0] = QStringLiteral("ICE ELECTRICIDAD");

    const QString periodo = col("PERIODO");
    // A period that is only "/" reads as "N/A", and any other text passes through unchanged.
    v[2] = periodo == QLatin1String("/") ? QStringLiteral("N/A") : periodo;

    // The report names every type the network's way; anything it does not
    // know reads as a location, as the report always has.
    const Codigos::TipoLlave* llave = Codigos::tipoLlaveGuardado(col("TIPO_LLAVE"));
    v[1] = QString::fromLatin1(llave ? llave->red : Codigos::tipoLlave(4)->red);

    const QString tipo = col("TIPO_TRANSACCION");
    // Both query types read as "Consulta", the three other known types are shown as stored, and
    // any other type leaves v[3] alone.
    if (tipo == QLatin1String("CnsltPago") || tipo == QLatin1String("Consulta"))
        v[3] = QStringLiteral("Consulta");
    else if (tipo == QLatin1String("Reversion") || tipo == QLatin1String("Reconsulta") ||
             tipo == QLatin1String("Pago"))
        v[3] = tipo;
}
