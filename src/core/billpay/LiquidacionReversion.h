#pragma once
// The settlement of a reversal whose outcome is unknown (its "Reversion" row
// written ahead, COD_ERROR NULL), run by "Revertir" on the reversed payment.
// The network's list of the payments of the payment's day, reversed ones
// included (TransaccionesServicio), decides:
// - the payment listed as reversed ("R"): the row is completed as applied and
//   the payment's cash-ledger entry turned into a reversal, both in one
//   transaction on the locked row, so it happens exactly once; the cashier is
//   told to give the money back;
// - listed as applied ("A"): the reversal never happened; the row is marked
//   not applied and the payment may be reversed again;
// - not listed, or the network unreachable: the cashier is told, and nothing
//   changes.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class LiquidacionReversion {
public:
    LiquidacionReversion(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    // `fila`: the unknown "Reversion" row of the chosen payment.
    ResultadoCobro ejecutar(const PedidoCobro& pedido, qlonglong fila);

private:
    Sesion& sesion_;
    Cajero& cajero_;
};
