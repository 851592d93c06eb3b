#pragma once
// What the second steps of "Cobro de Servicios" share (the payment, the
// reversal, the re-query and the settlement of an unknown payment): the check
// of the row they act on, the end of the step, and the receipt.
#include "PedidoCobro.h"

#include <functional>

class Cajero;
class Sesion;
class TRDatos;

// The chosen receipt is one the operation may act on: a row of that type the
// network answered with "00"; otherwise (none chosen, or another kind) the
// cashier is asked to pick a receipt and the result is false.
bool reciboParaSegundoPaso(const Recibo& recibo, const QString& tipoTransaccion, const QString& accion,
                           Cajero& cajero);

// A payment or reversal the network refused: no money moved. Its row is
// written (`diario`), the drawer opens when ticked, the step ends; an error
// on the way is told with the connection texts and leaves the tab as it is.
void cerrarRechazada(Sesion& sesion, Cajero& cajero, ResultadoCobro& resultado,
                     const std::function<void()>& diario);

// The end of a second step (LimpiaPestanaCobroServicios 4): the button back to
// a hidden, disabled "Pagar", an empty receipt list, the entry reset.
void terminarSegundoPaso(TRDatos& datos, ResultadoCobro& resultado);

// The receipt of a payment, or of its reversal (marked as such), once its
// row is journaled: TServicios on the payment's rows (BuscarUltimoPago finds
// the payment and its reversal; either prints the same receipt), then the
// telephony or electricity layout, printed at the session's clock.
void imprimirComprobante(Sesion& sesion, const QString& servicio, const QString& llavePago,
                         const QString& referencia, bool electricidad, bool reversion);
