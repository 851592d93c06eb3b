#pragma once
// The settlement of a bill payment whose outcome is unknown (a "Pago" row
// written ahead, COD_ERROR NULL; PagosPendientes.h), run by "Reconsultar" on
// that row. The network's list of the day's payments (TransaccionesServicio)
// decides:
// - one payment of the same service, key and amount (and period, when the
//   list gives one) that no other journal row accounts for: the row is
//   completed with the network's reference, the code-9 entry is booked exactly
//   once (the row is locked and the ledger checked in the booking's
//   transaction), and the receipt is offered;
// - none, and a new query still lists the bill as pending: the row is marked
//   not applied and the bill may be paid again;
// - more than one candidate, the network unreachable, or the bill no longer
//   pending although the list lacks the payment: the cashier is told, and
//   nothing changes.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class LiquidacionCobro {
public:
    LiquidacionCobro(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    // The receipt list's current row is the unknown payment.
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};
