#pragma once
// One press of "Procesar" on "Realizar Recarga": a top-up ("Recarga"), a
// re-query of an earlier one ("Reconsulta") or the shop's balance ("Consulta
// Saldo"). The three share every step: check the form, draw the voucher (a
// top-up only), probe the network, send one ProcesoGeneral, journal the answer
// in TRANSACCIONES_RED_IXO; a top-up the network applied is then booked in the
// cash ledger, offered for printing and opens the drawer when chosen.
//
// Money rule: once a top-up request may have reached the network and no answer
// that can be journalled came back, the top-up may have been applied. It is
// journalled as not verified (state 99) with its voucher, never sent again on
// its own, and the cashier is told to re-query it before selling again.
#include "PedidoRecarga.h"

#include <QString>

class Cajero;
class Sesion;
struct AsientoRecarga;

class VentaRecarga {
public:
    VentaRecarga(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}

    // btnAceptarClick's steps for the form as given. Everything the cashier is
    // told goes through the cashier; the result is what the page shows.
    // Database errors outside the journal and the ledger entry go to the caller.
    ResultadoRecarga ejecutar(const PedidoRecarga& pedido);

    // The input check; false when the cashier has been told what is wrong.
    bool Validardatos(const PedidoRecarga& pedido);
    // Empty detail log, neutral look.
    void LimpiomeDetalle();
    // A top-up the network did not apply: red log, the message, inputs reset.
    void RecargaFallida(ResultadoRecarga& resultado);

    // The voucher of the last operation: drawn for a top-up, 0 otherwise.
    qlonglong comprobante() const { return comprobante_; }

private:
    qlonglong siguienteComprobante();
    void sinRespuesta(ResultadoRecarga& r);
    void sinVerificar(const PedidoRecarga& p, ResultadoRecarga& r, const QString& motivo);
    void noRegistrada(ResultadoRecarga& r, const QString& motivo);
    bool registrar(const AsientoRecarga& asiento, QString* error);
    void exitosa(const PedidoRecarga& p, ResultadoRecarga& r);

    Sesion& sesion_;
    Cajero& cajero_;
    qlonglong comprobante_ = 0;
};
