#pragma once
// The host's daily cash ledger (CAJA_DIARIA): the only writer of it in the module.
// One entry per successful top-up (code 8) and bill payment (code 9); a reversed
// payment rewrites its own entry (amount 0, reversal concept).
#include "common/Dinero.h"

#include <QString>

class Cajero;
class TRDatos;
struct Terminal;

// "0" repeated up to 12 characters in all, then the reference; 12 or more unchanged.
QString ReferenciaCaja(const QString& referencia);

class CajaDiaria {
public:
    CajaDiaria(TRDatos& datos, Terminal& terminal) : datos_(datos), terminal_(terminal) {}

    // Empty when an entry can be written now; otherwise why not, for the
    // cashier: no logged-in user (the entry's key would lack its USUARIO), or
    // TPuertos not on this computer's PUERTOS row with a till number (closed,
    // no row, another computer's row: NRO_CAJA would be missing or wrong).
    // The entry writers refuse with this text (ErrorBaseDatos) as well.
    QString motivoNoAsentable() const;

    void GuardarMovimientoCajaDiaria(Dinero monto, const QString& telefono, qint64 comprobante);
    void GuardaServPublicosCajaDiaria(int codServicio, const QString& referencia, Dinero monto,
                                      const QString& llave);
    // A payment's entry is found by COMPROBANTE; for a reference longer than
    // the column (only its last twelve characters fit) the entry must also
    // carry the whole reference at the end of its concept, or it is another
    // payment's. Not found: the cashier is told and the answer is false.
    bool ExisteReciboEnCajaDiaria(const QString& referencia, Cajero& cajero);
    // The same search, silent: a payment entry provably this reference's exists.
    bool tienePago(const QString& referencia);
    // Can the payment's entry be changed now? False when another transaction
    // (another till, the host) holds it; the lock is let go at once.
    bool pagoLibre(const QString& referencia);
    // Zeroes the payment's own entry, found as above; ErrorBaseDatos, with
    // nothing changed, when there is none.
    void ModificaRegistroEnCajaDiaria(int codServicio, const QString& referencia, const QString& llave);

private:
    void asentar(int codigoMovimiento, Dinero importe, const QString& concepto, const QString& comprobante);

    TRDatos& datos_;
    Terminal& terminal_;
};
