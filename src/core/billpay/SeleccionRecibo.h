#pragma once
// A click on a row of the receipt list (GFiltraServiciosCellClick): the panel
// shows the row, and the second-step button is set for it. Only a row the
// network answered with "00" enables the button: "Pagar" for a "CnsltPago"
// row, "Revertir" or "Reconsultar" (by reversal mode) for a "Pago" row; any
// other row disables it. Moving the current row by keyboard runs nothing.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class SeleccionRecibo {
public:
    SeleccionRecibo(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};
