#pragma once
// The reversal of the chosen "Pago" receipt, made today
// (ReversionServicioTelefonico, ReversionServicioEnergia): ReversarServicio
// with the payment's reference. Its "Reversion" row is written ahead with
// COD_ERROR NULL before the request goes out and completed with the answer; on
// success the payment's cash-ledger entry is turned into a reversal and the
// receipt marked "** REVERSION **"; the drawer when ticked, whatever the
// answer. When the answer is lost the row stays as an unknown outcome, and
// "Revertir" on that payment settles it (LiquidacionReversion.h) instead of
// sending again.
#include "DiarioServicios.h"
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

