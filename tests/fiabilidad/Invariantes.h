#pragma once
// What must hold of the books after any fault, read straight from the database
// (isql) and from the network simulator's request log:
// - every top-up entry (code 8) has its journal row, applied, with the same
//   voucher, and no voucher is booked twice; the same for bill payments
//   (code 9) and their "Pago" rows by reference;
// - every applied reversal has its payment's entry annulled, and no entry is
//   annulled without one;
// - no journal or ledger row lacks a value the module always writes;
// - what the network applied is booked exactly once (asked of the network
//   itself: a re-query per voucher sent, the list of bill payments);
// - no money request went out twice on its own.
#include <QString>
#include <QStringList>

class BaseDePrueba;
class Sesion;
class SimuladorRed;

struct Revision {
    int comprobaciones = 0;
    QStringList violaciones;
};

Revision revisarInvariantes(const BaseDePrueba& base, const SimuladorRed& red, Sesion& sesion);
