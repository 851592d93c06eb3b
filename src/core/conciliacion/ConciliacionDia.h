#pragma once
// The end-of-day reconciliation: for one day of this shop, what Red Ixó says
// happened against what the journals hold and what the cash ledger booked.
//
// Bill payments. The network's list of the day's payments of each service
// (TransaccionesServicio, reversed ones included) is matched with the
// journal's "Pago" and "Reversion" rows and the ledger's code-9 entries by
// reference; an open unknown outcome (a row with no result code) by service,
// key and amount. Every difference is reported with what to do; none is
// booked here: that is the cashier's "Reconsultar" or "Revertir" on the row,
// or Red Ixó's support.
//
// Top-ups. Every top-up of the day that is not verified, and every applied
// one of today the ledger lacks, is re-queried by its voucher exactly as the
// cashier's "Reconsulta" does (VentaRecarga): booked once when applied,
// closed when not. The code-8 entries of the day are then checked against the
// applied vouchers.
//
// All network lists are read before anything changes: when the network cannot
// be reached or a list cannot be trusted, the run stops with ErrorConciliacion
// and nothing changed. A second run of the same day finds nothing left to
// settle and changes nothing.
#include "common/Dinero.h"
#include "common/Errores.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class Sesion;

struct DiferenciaDia {
    enum class Clase {
        PagadoSinDiario,       // paid at the network, not journalled
        SinAsiento,            // journalled (or applied top-up), not booked
        DesconocidoEnRed,      // booked or journalled as paid, unknown to the network
        MontoDistinto,         // the network's amount differs from the journal's or the ledger's
        RevertidoSigueEnCaja,  // reversed at the network, still booked
        RevertidoSoloEnTienda, // reversed in the shop, still applied at the network
        DesconocidoAbierto,    // an unknown outcome still open
        AsientoSinRecarga,     // a code-8 entry without its applied top-up
        AsientoDoble,          // more than one ledger entry for one payment or voucher
    };
    Clase clase;
    QString servicio;   // the service's or carrier's name
    QString referencia; // the network's reference, or the top-up's voucher
    QString llave;      // the bill's key, or the phone
    Dinero monto;
    QString detalle;  // what each side holds
    QString queHacer; // for the cashier or the technician
};
// The column "Diferencia" of the table.
QString nombreClase(DiferenciaDia::Clase clase);

// One line of the day's totals: a service (or carrier) and an operation.
struct TotalDia {
    QString servicio;
    QString operacion; // "Recargas", "Pagos", "Reversiones", or the ledger's "Caja diaria"
    int cantidad = 0;
    Dinero monto; // reversals count negative
};

struct ConciliacionDelDia {
    QDate dia;
    QList<DiferenciaDia> diferencias;
    QList<TotalDia> totales;
    QStringList liquidadas; // what the top-up re-queries settled in this run
    bool cuadra() const { return diferencias.isEmpty(); }
};

// The run could not be done: the network unreachable, a list it cannot trust,
// the database refusing. Nothing was changed.
class ErrorConciliacion : public ErrorRedIxo {
public:
    using ErrorRedIxo::ErrorRedIxo;
};

class ConciliacionDia {
public:
    explicit ConciliacionDia(Sesion& sesion) : sesion_(sesion) {}

    // Called with a short text of each step as it starts ("Pagos de ICE
    // Telefonía", "Recarga 1234"), so a window can show its progress.
    void setAlAvanzar(std::function<void(const QString&)> avanzar) { avanzar_ = std::move(avanzar); }

    // Throws ErrorConciliacion (nothing changed) or, for a database failure
    // while a top-up is settled, what the settlement throws.
    ConciliacionDelDia ejecutar(QDate dia);

private:
    void avanzar(const QString& paso) {
        if (avanzar_) avanzar_(paso);
    }

    Sesion& sesion_;
    std::function<void(const QString&)> avanzar_;
};

// The table as text for a terminal (aligned columns) or as CSV (";"-free
// comma-separated, quoted where needed), totals after the differences.
QString textoConciliacion(const ConciliacionDelDia& c);
QString csvConciliacion(const ConciliacionDelDia& c);
