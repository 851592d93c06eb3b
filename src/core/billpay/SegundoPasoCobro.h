#pragma once
// The second-step button (btnPagaTransaccionClick): the payment, reversal or
// re-query of the receipt list's current row, by the button's caption, in the
// telephony or electricity variant of the service the list was filled for.
// The second steps run without the bill-operation mark: their answers are
// read from the top-up answer tree.
#include "PedidoCobro.h"

class Cajero;
class ConjuntoDatos;
class Sesion;
class TRDatos;

class SegundoPasoCobro {
public:
    SegundoPasoCobro(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};

// The current row of the receipt list is one the operation may act on: a row
// of that type the network answered with "00". The button is set by a click,
// but the cashier may have moved the current row with the keyboard since;
// otherwise the cashier is asked to pick a receipt and the result is false.
bool reciboParaSegundoPaso(const ConjuntoDatos& lista, const QString& tipoTransaccion, const QString& accion,
                           Cajero& cajero);

// The end of a second step (LimpiaPestanaCobroServicios 4): the button back to
// a hidden, disabled "Pagar", an empty receipt list, the entry reset.
void terminarSegundoPaso(TRDatos& datos, ResultadoCobro& resultado);

// The receipt of a payment, or of its reversal (marked as such), once its
// row is journaled: TServicios on the payment's rows (BuscarUltimoPago finds
// the payment and its reversal; either prints the same receipt), then the
// telephony or electricity layout, printed at the session's clock.
void imprimirComprobante(Sesion& sesion, const QString& servicio, const QString& llavePago,
                         const QString& referencia, bool electricidad, bool reversion);
