#pragma once
// Top-ups whose outcome is unknown, as the journal keeps them: a "Recarga" row
// in state 99 (the network said "not verified", or no answer that could be
// journalled came back). Such a row stays open until a re-query of its voucher
// tells what happened; the row's COD_OPERACION then records the settlement
// (2: applied and booked, 5: not applied) and DETALLE_OPERACION says when.
// The network's own columns of the row are never rewritten.
//
// Everything is read from the journal, so it holds after a restart and on
// every till of the shop. "Booked exactly once" is decided by the database:
// the settlement locks the row (the write transaction does not wait), marks
// it and writes the cash entry in one commit, so a second re-query, on this
// till or another, finds the row settled or locked and books nothing.
#include "common/Dinero.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Sesion;

class LiquidacionRecarga {
public:
    explicit LiquidacionRecarga(Sesion& sesion) : sesion_(sesion) {}

    static constexpr int kMarcaAplicada = 2;
    static constexpr int kMarcaNoAplicada = 5;

    // The open top-up to this phone (its voucher), if there is one.
    std::optional<qlonglong> pendienteDelTelefono(qlonglong telefono) const;

    struct Pendiente {
        qlonglong comprobante = 0;
        qlonglong telefono = 0;
        Dinero monto;
        int codServicio = 0;
    };
    enum class Desenlace {
        SinPendiente, // no open row for the voucher (never unknown, or settled before)
        Liquidada,    // marked now (and, when applied, booked now)
        YaAsentada,   // applied, and the ledger already held its entry: marked, not booked again
        OtraCaja,     // another till holds the row right now; nothing changed
    };

    // The network confirmed the voucher: the row is marked applied and, when
    // the ledger has no code-8 entry of the voucher, the entry is written, in
    // one transaction. `pendiente` gets the row's values (what the cashier
    // collected). Database errors other than the row being held go to the
    // caller, with nothing changed.
    Desenlace aplicada(qlonglong comprobante, Pendiente* pendiente);
    // The network says the voucher was not applied: the row is marked so and
    // nothing is booked.
    Desenlace noAplicada(qlonglong comprobante);

private:
    Desenlace marcar(qlonglong comprobante, int marca, Pendiente* pendiente);

    Sesion& sesion_;
};
