#pragma once
// The reversal of the receipt list's current "Pago" row, made today
// (ReversionServicioTelefonico, ReversionServicioEnergia): ReversarServicio
// with the payment's reference; a "Reversion" row for every answer; on
// success the payment's cash-ledger entry turned into a reversal, the receipt
// marked "** REVERSION **"; the drawer when ticked, whatever the answer.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class ReversionServicio {
public:
    ReversionServicio(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};
