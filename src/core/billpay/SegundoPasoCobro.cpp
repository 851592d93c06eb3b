/*
 * Sends the second-step button to the payment, the reversal or the re-query service by its action,
 * once the session's database check for the cashier passes; when it fails, the state comes back
 * unchanged.
 */
#include "SegundoPasoCobro.h"

#include "PagoServicio.h"
#include "ReconsultaServicio.h"
#include "ReversionServicio.h"
#include "sesion/Sesion.h"

ResultadoCobro SegundoPasoCobro::ejecutar(const PedidoCobro& pedido) {
    if (!sesion_.baseDisponible(cajero_)) return ResultadoCobro{pedido.estado};
    switch (pedido.estado.boton.accion) {
    case BotonCobro::Accion::Pagar:
        return PagoServicio(sesion_, cajero_).ejecutar(pedido);
    case BotonCobro::Accion::Revertir:
        return ReversionServicio(sesion_, cajero_).ejecutar(pedido);
    // Reconsultar leaves the switch and reaches the re-query below, and so does any action not
    // listed here.
    case BotonCobro::Accion::Reconsultar:
        break;
    }
    return ReconsultaServicio(sesion_, cajero_).ejecutar(pedido);
}
