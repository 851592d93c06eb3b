/*
 * Pieces shared by the second steps: the check of the chosen row, the close of a refused
 * operation, the reset that ends a step, and the receipt print.
 */
#include "PasoCobro.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "ListaRecibos.h"
#include "common/Cajero.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

bool reciboParaSegundoPaso(const Recibo& recibo, const QString& tipoTransaccion, const QString& accion,
                           Cajero& cajero) {
    if (recibo.texto(QStringLiteral("TIPO_TRANSACCION")) == tipoTransaccion &&
        recibo.texto(QStringLiteral("COD_ERROR")) == QLatin1String("00"))
        return true;
    cajero.aviso(Icono::Advertencia, QStringLiteral("Seleccione un recibo"),
                 QStringLiteral("Haga clic en la lista sobre el recibo que desea %1.").arg(accion));
    return false;
}

void cerrarRechazada(Sesion& sesion, Cajero& cajero, ResultadoCobro& r, const std::function<void()>& diario) {
    // The order matters: the journal comes first, so if it throws, the drawer stays shut and the
    // tab keeps its receipt.
    try {
        diario();
        if (sesion.terminal().abreCajon) AbreCajon(sesion.datos(), sesion.terminal());
        terminarSegundoPaso(sesion.datos(), r);
    } catch (const std::exception& e) {
        avisarFalla(sesion, cajero, textoError(e));
    }
}

// Clearing the receipt means a repeated click on the button finds nothing to act on.
void terminarSegundoPaso(TRDatos& datos, ResultadoCobro& resultado) {
    resultado.estado.boton = BotonCobro{};
    resultado.estado.recibo = {};
    ListaRecibos::vaciar(datos);
    resultado.reiniciarEntrada = true;
}

void imprimirComprobante(Sesion& sesion, const QString& servicio, const QString& llavePago,
                         const QString& referencia, bool electricidad, bool reversion) {
    TRDatos& datos = sesion.datos();
    // BuscarUltimoPago must position TServicios on the payment's rows before either ticket layout
    // reads them.
    BuscarUltimoPago(datos, servicio, llavePago, referencia);
    if (electricidad)
        EmitirTicketElectiricidadCS(datos, sesion.terminal(), reversion, sesion.reloj().ahora());
    else
        EmitirTicketTelefonoCS(datos, sesion.terminal(), reversion, sesion.reloj().ahora());
}
