#pragma once
// What follows once the network has taken or given back money, the same for a
// top-up, a bill payment, a reversal and the settlement of an outcome that was
// unknown: the journal row, the cash-ledger entry, the receipt, the drawer, in
// that order.
//
// The money has moved whatever fails here, so a failed step never hides what
// already happened nor stops the ledger: a journal row that cannot be written
// still gets its cash entry (the cash is in the drawer), and the cashier hears
// in one message what was applied, what could not be stored and, when the
// entry is missing, what to book by hand. A receipt or drawer that fails is
// told on its own; the booking stands.
#include <QString>

#include <functional>

class Cajero;
class Sesion;

struct DineroMovido {
    // Who did what, as the messages start: "La recarga del comprobante 15
    // (teléfono 88881234, ¢1,000.00)". The message adds "se aplicó en Red Ixó".
    QString operacion;
    // What the cashier must do when the ledger entry fails: collect the money
    // and book it later through the operation's re-query, never by hand (the
    // re-query books it exactly once).
    QString aMano;
    // Each step throws on failure; an empty step is skipped.
    std::function<void()> diario;
    std::function<void()> caja;
    // Prints (or asks first, as the operation does); an error naming the port
    // is told with how to reprint.
    std::function<void()> comprobante;
    QString reimpresion; // where the receipt can be printed again
    bool abrirCajon = false;
};

struct ResultadoDineroMovido {
    bool diario = true;
    bool caja = true;
    bool comprobante = true;
    bool cajon = true;
};

ResultadoDineroMovido registrarDineroMovido(Sesion& sesion, Cajero& cajero, const DineroMovido& pasos);
