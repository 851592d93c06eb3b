#pragma once
// The payment of the receipt list's current "CnsltPago" row (PagoServicioTelefonico,
// PagoServicioEnergia): PagarServicio with the row's payment key and amount,
// whose Referencia is the row's CONSECUTIVO_TRANSACCION; a "Pago" row for
// every answer; on success the cash-ledger entry (code 9), the receipt; the
// drawer when ticked, whatever the network answered.
//
// A bill the journal shows as paid (and not reversed), or whose payment has
// an unknown outcome, is never sent again, from any till (PagosPendientes.h):
// the cashier is told how to settle it instead.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class PagoServicio {
public:
    PagoServicio(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};
