#pragma once
// The re-query of the chosen "Pago" receipt (ReconsultaServicioTelefonico,
// ReconsultaServicioEnergia): ReconsultaServicio with the payment's service
// and reference, and a "Reconsulta" row for every answer. It takes no money:
// no receipt, no drawer. When the network confirms the payment, what the
// ledger lacks of it is completed, once: the entry of a payment the journal
// holds as applied whose entry could not be written then, or the annulment of
// one whose reversal was applied (the payment's row is locked in the
// booking's transaction).
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class ReconsultaServicio {
public:
    ReconsultaServicio(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    void completarCaja(const Recibo& pago);

    Sesion& sesion_;
    Cajero& cajero_;
};
