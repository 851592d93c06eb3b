/*
 * Builds and shows the report-engine documents: the graphic top-up invoice, the operations report
 * and the public-services report. Each one loads a template from the PathReportes directory, binds
 * a data set, sets its text variables, stamps a moment, prepares the report and hands it to the
 * presenter. ValoresServicios supplies the computed per-row columns of the services report.
 */
#include "Documentos.h"

#include "common/Codigos.h"

#include "Expresion.h"
#include "PresentadorReporte.h"
#include "Reporte.h"
#include "billpay/HistorialServicios.h"
#include "common/Cajero.h"
#include "common/FormatoRegional.h"
#include "data/TRDatos.h"
#include "print/TicketRecarga.h"
#include "sesion/Sesion.h"

QString rutaPlantilla(const QString& archivo) {
    // Plain concatenation, so PathReportes must end with a path separator for the file to be found
    // inside that directory.
    return VerVariable(QStringLiteral("PathReportes")) + archivo;
}

QString nombreTelefonica(int servicio) {
    // Any position other than 0 and 1 falls to the default. For example, 2 or 7 both give "Full
    // Movil".
    switch (servicio) {
    case 0:
        return QStringLiteral("ICE Kolbi Prepago");
    case 1:
        return QStringLiteral("Tuyo Prepago");
    default:
        return QStringLiteral("Full Movil");
    }
}

namespace {
void fijarTexto(Reporte& r, const QString& variable, const QString& valor) {
    // Every variable is passed as a text expression, so the value is shown as text.
    r.setVariable(variable, expresionTexto(valor));
}

void prepararYMostrar(Reporte& r, Sesion& sesion, PresentadorReporte& presentador) {
    // The moment comes from the session clock and must be set before preparar.
    r.setMomento(sesion.reloj().ahora());
    r.preparar();
    presentador.mostrar(r);
}
} // namespace

void EmitirFacturaGrafica(Sesion& sesion, const DatosTicketRecarga& recarga,
                          PresentadorReporte& presentador) {
    TRDatos& datos = sesion.datos();
    const FormatoRegional& f = FormatoRegional::actual();
    Reporte r;
    r.enlazar(PlantillasReporte::dbReporte, datos.TTransacciones);
    r.cargarDesdeArchivo(rutaPlantilla(PlantillasReporte::FacturaGrafica));
    fijarTexto(r, QStringLiteral("Telefonica"), nombreTelefonica(recarga.operador));
    fijarTexto(r, QStringLiteral("Monto"), recarga.monto);
    fijarTexto(r, QStringLiteral("Red_Ixo_Usuario"), datos.TConfig.texto(QStringLiteral("RED_IXO_USUARIO")));
    fijarTexto(r, QStringLiteral("Red_Ixo_Entidad"), datos.TConfig.texto(QStringLiteral("RED_IXO_ENTIDAD")));
    fijarTexto(r, QStringLiteral("Fecha"), f.fecha(recarga.momento.date()));
    fijarTexto(r, QStringLiteral("Hora"), f.hora(recarga.momento.time()));
    fijarTexto(r, QStringLiteral("Usuario_Logueado"), recarga.usuarioLogueado);
    fijarTexto(r, QStringLiteral("Comprobante"), QString::number(recarga.consecutivo));
    fijarTexto(r, QStringLiteral("Telefono"), recarga.telefono);
    fijarTexto(r, QStringLiteral("vSignoMoneda"), datos.TConfig.texto(QStringLiteral("SIGNO_MONEDA")));
    // Uses the top-up's own moment instead of the session clock, so the invoice shows the same
    // date and time as the ticket.
    r.setMomento(recarga.momento);
    r.preparar();
    presentador.mostrar(r);
}

void btnReporteClick(Sesion& sesion, const QDate& desde, const QDate& hasta,
                     const std::function<void()>& Filtrar, PresentadorReporte& presentador) {
    TRDatos& datos = sesion.datos();
    const FormatoRegional& f = FormatoRegional::actual();
    Reporte r;
    r.cargarDesdeArchivo(rutaPlantilla(PlantillasReporte::OperRealizadas));
    // The filter runs after the template loads and before the data set is bound. An empty function
    // is skipped.
    if (Filtrar) Filtrar();
    r.enlazar(PlantillasReporte::dbReporte, datos.TTransacciones);
    fijarTexto(r, QStringLiteral("FechaInicial"), f.fecha(desde));
    fijarTexto(r, QStringLiteral("FechaFinal"), f.fecha(hasta));
    prepararYMostrar(r, sesion, presentador);
}

void btnReporteCSClick(Sesion& sesion, const FiltroServicios& filtro, Cajero& cajero,
                       PresentadorReporte& presentador) {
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
    HistorialServicios::FiltrarCS(datos, filtro);
    r.enlazar(PlantillasReporte::dbReporte, TServicios);
    fijarTexto(r, QStringLiteral("FechaInicial"), f.fecha(filtro.desde));
    fijarTexto(r, QStringLiteral("FechaFinal"), f.fecha(filtro.hasta));
    // Registers the four computed columns and the per-row routine that fills them.
    r.setCalculados(ValoresServicios::nombres(), ValoresServicios::calcular);
    prepararYMostrar(r, sesion, presentador);
}

const QStringList& ValoresServicios::nombres() {
    static const QStringList n = {QStringLiteral("servicio"), QStringLiteral("tipoLlave"),
                                  QStringLiteral("periodo"), QStringLiteral("tipoTransaccion")};
    return n;
}

void ValoresServicios::calcular(const ConjuntoDatos& ds, int fila, QStringList& v) {
    auto col = [&](const char* nombre) {
        // Reads the column as text from the given row index, not from the set's current position.
        return ds.valorEn(fila, ds.indiceColumna(QLatin1String(nombre))).toString();
    };
    const QString cod = col("COD_SERVICIO");
    // Codes other than "25" and "27" leave v[0] as it arrived, so v must already hold four
    // entries, in the order nombres lists them.
    if (cod == QLatin1String("25"))
        v[0] = QStringLiteral("ICE TELEFONIA");
    else if (cod == QLatin1String("27"))
        v[0] = QStringLiteral("ICE ELECTRICIDAD");

    const QString periodo = col("PERIODO");
    // A period stored as a lone "/" shows as "N/A". Any other value is shown as stored.
    v[2] = periodo == QLatin1String("/") ? QStringLiteral("N/A") : periodo;

    // The report names every type the network's way; anything it does not
    // know reads as a location, as the report always has.
    const Codigos::TipoLlave* llave = Codigos::tipoLlaveGuardado(col("TIPO_LLAVE"));
    v[1] = QString::fromLatin1(llave ? llave->red : Codigos::tipoLlave(4)->red);

    const QString tipo = col("TIPO_TRANSACCION");
    // "CnsltPago" and "Consulta" both show as "Consulta". The three listed types show as they are,
    // and any other type leaves v[3] untouched.
    if (tipo == QLatin1String("CnsltPago") || tipo == QLatin1String("Consulta"))
        v[3] = QStringLiteral("Consulta");
    else if (tipo == QLatin1String("Reversion") || tipo == QLatin1String("Reconsulta") ||
             tipo == QLatin1String("Pago"))
        v[3] = tipo;
}
