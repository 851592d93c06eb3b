#pragma once
// "Procesar" of "Cobro de Servicios" (btnProcesarCSClick): the first step of
// the four bill operations. "Consulta" and "Pago" ask the network for the
// key's pending bill and journal the answer ("Consulta" / "CnsltPago" rows);
// "Reversión (Anular)" and "Reconsulta" look up the key's payments in the
// journal. Whatever happens, the step ends with the entry reset and the
// bill-operation mark cleared; the panel, the receipt list and the modes keep
// what the step produced.
#include "PedidoCobro.h"

class Cajero;
class Sesion;

class ProcesarCobro {
public:
    ProcesarCobro(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}
    ResultadoCobro ejecutar(const PedidoCobro& pedido);

private:
    // ConsultaServicioTelefonico / ConsultaServicioEnergia, by the pedido's
    // service: mode 1 writes a "Consulta" row, mode 2 a "CnsltPago" row.
    void ConsultaServicio(const PedidoCobro& pedido, int modo, EstadoCobro& estado);
    // Payments of the key: mode 1 today's (to reverse), mode 2 the newest of
    // any day (to re-query). True when one was found and shown.
    bool FiltraRecibo(const PedidoCobro& pedido, int modo, EstadoCobro& estado);

    Sesion& sesion_;
    Cajero& cajero_;
};
