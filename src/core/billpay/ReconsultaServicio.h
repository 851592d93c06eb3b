#pragma once
// The re-query of the receipt list's current "Pago" row
// (ReconsultaServicioTelefonico, ReconsultaServicioEnergia): ReconsultaServicio
// with the payment's service and reference, and a "Reconsulta" row for every
// answer. It takes no money: no ledger entry, no receipt, no drawer.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class ReconsultaServicio {
public:
    ReconsultaServicio(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};
