/*
 * Builds the graphical top-up invoice. A Reporte linked to TTransacciones is loaded from its
 * template and filled with the form's values and with CONFIG's network user, entity and currency
 * sign. It is then shown on the session's presenter.
 */
#include "FacturaGrafica.h"

#include "common/Codigos.h"
#include "common/FormatoRegional.h"
#include "data/TRDatos.h"
#include "print/TicketRecarga.h"
#include "report/Reporte.h"
#include "sesion/Sesion.h"

QString nombreTelefonica(int servicio) {
    // Any position past the list reads as the last carrier, as it always has.
    const Codigos::Operador* o = Codigos::operador(servicio + 1);
    // Positions are zero-based and carrier codes start at one, so position 0 looks up code 1; when
    // no carrier has the code, code 3's invoice name is used.
    return QString::fromUtf8(o ? o->factura : Codigos::operador(3)->factura);
}

void EmitirFacturaGrafica(Sesion& sesion, const DatosTicketRecarga& recarga) {
    PresentadorReporte* presentador = sesion.presentadorReportes();
    // Returns before the template is loaded, so without a presenter no template error can be
    // raised.
    if (!presentador) return;
    TRDatos& datos = sesion.datos();
    const FormatoRegional& f = FormatoRegional::actual();
    Reporte r;
    r.enlazar(PlantillasReporte::dbReporte, datos.TTransacciones);
    r.cargarDesdeArchivo(rutaPlantilla(PlantillasReporte::FacturaGrafica));
    r.setTexto(QStringLiteral("Telefonica"), nombreTelefonica(recarga.operador));
    r.setTexto(QStringLiteral("Monto"), recarga.monto);
    r.setTexto(QStringLiteral("Red_Ixo_Usuario"), datos.TConfig.texto(QStringLiteral("RED_IXO_USUARIO")));
    r.setTexto(QStringLiteral("Red_Ixo_Entidad"), datos.TConfig.texto(QStringLiteral("RED_IXO_ENTIDAD")));
    // Date and time both come from the top-up's single moment, formatted by the current regional
    // settings.
    r.setTexto(QStringLiteral("Fecha"), f.fecha(recarga.momento.date()));
    r.setTexto(QStringLiteral("Hora"), f.hora(recarga.momento.time()));
    r.setTexto(QStringLiteral("Usuario_Logueado"), recarga.usuarioLogueado);
    r.setTexto(QStringLiteral("Comprobante"), QString::number(recarga.consecutivo));
    r.setTexto(QStringLiteral("Telefono"), recarga.telefono);
    r.setTexto(QStringLiteral("vSignoMoneda"), datos.TConfig.texto(QStringLiteral("SIGNO_MONEDA")));
    r.mostrarEn(*presentador, recarga.momento);
}
