#pragma once
// The second-step button (btnPagaTransaccionClick): the payment, reversal or
// re-query of the receipt chosen in the list (EstadoCobro::recibo), by the
// button's action, in the telephony or electricity variant of the service the
// list was filled for.
// The second steps run without the bill-operation mark: their answers are
// read from the top-up answer tree.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class SegundoPasoCobro {
public:
    SegundoPasoCobro(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};
