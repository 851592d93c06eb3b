#pragma once
// One press of "Procesar" on "Realizar Recarga": a top-up ("Recarga"), a
// re-query of an earlier one ("Reconsulta") or the shop's balance ("Consulta
// Saldo"). The three share every step: check the form, draw the voucher (a
// top-up only), probe the network, send one ProcesoGeneral, journal the answer
// in TRANSACCIONES_RED_IXO; a top-up the network applied is then booked in the
// cash ledger, offered for printing and opens the drawer when chosen.
//
// Money rules. Once a top-up request may have reached the network and no
// answer that tells its state came back, the top-up may have been applied: it
// is journalled as not verified (state 99) with its voucher, never sent again
// on its own, and while that row is open no new top-up to the same phone goes
// out. A re-query of the voucher settles the row (LiquidacionRecarga.h): booked
// exactly once when applied, closed when not. A state 2 answer is booked even
// when its journal row cannot be written: the cash is in the drawer.
#include "PedidoRecarga.h"
#include "common/Dinero.h"

#include <QString>

#include <functional>
#include <optional>

class Cajero;
class Sesion;
struct AsientoRecarga;

// A top-up form that passed its check, in the one form that is sent,
// journalled, booked and printed ("+1000" and " 1000" are 1000).
struct RecargaValida {
    Dinero monto;     // whole colones
    QString telefono; // digits only, no leading zeros
    int operador = 0; // the carrier's code (Codigos.h); 0 for none
};

class VentaRecarga {
public:
    VentaRecarga(Sesion& sesion, Cajero& cajero) : sesion_(sesion), cajero_(cajero) {}

    // btnAceptarClick's steps for the form as given. Everything the cashier is
    // told goes through the cashier; the result is what the page shows.
    // Database errors outside the journal and the ledger entry go to the caller.
    ResultadoRecarga ejecutar(const PedidoRecarga& pedido);

    // The input check; false when the cashier has been told what is wrong.
    bool Validardatos(const PedidoRecarga& pedido) { return validar(pedido).has_value(); }
    // The same check, giving the top-up's canonical values (for the other
    // operations, empty values).
    std::optional<RecargaValida> validar(const PedidoRecarga& pedido);

    // Called with the result boxes as they must read now: emptied once the
    // input passed, filled before the print question or the failure message.
    void setAlMostrar(std::function<void(const ResultadoRecarga&)> mostrar) { mostrar_ = std::move(mostrar); }
    // Empty detail log, neutral look.
    void LimpiomeDetalle();
    // A top-up the network did not apply: red log, the message, inputs reset.
    void RecargaFallida(ResultadoRecarga& resultado);

    // The voucher of the last operation: drawn for a top-up, 0 otherwise.
    qlonglong comprobante() const { return comprobante_; }

private:
    qlonglong siguienteComprobante();
    void mostrar(const ResultadoRecarga& r) {
        if (mostrar_) mostrar_(r);
    }
    AsientoRecarga asientoDeLoEnviado(const RecargaValida& v) const;
    void sinRespuesta(ResultadoRecarga& r);
    void sinVerificar(const PedidoRecarga& p, const RecargaValida& v, ResultadoRecarga& r,
                      const QString& motivo);
    void noRegistrada(ResultadoRecarga& r, const QString& motivo);
    // Journals the answer's row, in place of the row written ahead. Throws.
    void asentarDiario(const AsientoRecarga& asiento);
    bool registrar(const AsientoRecarga& asiento, QString* error);
    // The top-up on record before it goes out: its row, state 99, committed.
    bool anotarEnvio(const RecargaValida& v);
    void descartarEnvio();
    void exitosa(const PedidoRecarga& p, const RecargaValida& v, ResultadoRecarga& r,
                 const std::function<void()>& diario);
    void reconsultada(const PedidoRecarga& p, const QString& estado, const QString& errorCodigo);
    void imprimirTicket(int codigoOperador, Dinero monto, const QString& telefono, qlonglong comprobante);

    Sesion& sesion_;
    Cajero& cajero_;
    qlonglong comprobante_ = 0;
    bool anotada_ = false; // this top-up's row was written ahead
    std::function<void(const ResultadoRecarga&)> mostrar_;
};
