/*
 * Copies the clicked receipt into the state and the panel, then sets the button by checking three
 * things in order: an unknown outcome first, then the exact answer code, then the transaction
 * type. Every path starts from a copy of the incoming state, so anything not set here keeps its
 * earlier value.
 */
#include "SeleccionRecibo.h"

#include "FormatosCobro.h"
#include "PagosPendientes.h"
#include "sesion/Sesion.h"

ResultadoCobro SeleccionRecibo::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    const Recibo& recibo = pedido.reciboSeleccionado;
    try {
        // A row without a name returns the incoming state untouched, so the earlier receipt, panel
        // and button all stay as they were.
        if (recibo.texto(QStringLiteral("NOMBRE")).isEmpty()) return r;
        r.estado.recibo = recibo;
        const QString monto = montoPanel(recibo.texto(QStringLiteral("MONTO")));
        PanelCliente& panel = r.estado.panel;
        panel.aNombreDe = recibo.texto(QStringLiteral("NOMBRE"));
        panel.telDoc = recibo.texto(QStringLiteral("LLAVE"));
        panel.periodo = recibo.texto(QStringLiteral("PERIODO"));
        panel.monto = monto;

        BotonCobro& boton = r.estado.boton;
        // A payment whose outcome is unknown is settled by "Reconsultar"
        // (never reversed: nothing says it was made).
        if (PagosPendientes::esDesconocido(recibo.texto(QStringLiteral("TIPO_TRANSACCION")),
                                           recibo.valor(QStringLiteral("COD_ERROR")))) {
            boton.accion = BotonCobro::Accion::Reconsultar;
            // In reversal mode the re-query button is shown but stays disabled.
            boton.habilitado = !r.estado.modoReversion;
            return r;
        }
        // Exactly "00": a "0" the query counted as a success still enables nothing.
        if (recibo.texto(QStringLiteral("COD_ERROR")) != QLatin1String("00")) {
            boton.habilitado = false;
            return r;
        }
        const QString tipo = recibo.texto(QStringLiteral("TIPO_TRANSACCION"));
        if (tipo == QLatin1String("CnsltPago")) {
            boton.accion = BotonCobro::Accion::Pagar;
            boton.habilitado = true;
        } else if (tipo == QLatin1String("Pago")) {
            // The same "Pago" row becomes a reversal only while reversal mode is on.
            boton.accion =
                r.estado.modoReversion ? BotonCobro::Accion::Revertir : BotonCobro::Accion::Reconsultar;
            boton.habilitado = true;
        } else {
            boton.habilitado = false;
        }
    } catch (const std::exception& e) {
        // A receipt that throws while it is read is dropped and the button is disabled, so no
        // second step can run on it. Panel fields set before the throw keep their new values.
        r.estado.recibo = {};
        r.estado.boton.habilitado = false;
        avisarReciboIlegible(sesion_, cajero_, textoError(e));
    }
    return r;
}
