#pragma once
// The receipts of ICE bill payments and reversals. They print the stored
// SERVICIOS_REDIXO row, not the screen, so a reprint shows what was journaled.
// The layouts read a plain row (FilaTicket); Impresion.h feeds them the current
// row of TServicios.
#include "FilaTicket.h"
#include "common/FormatoRegional.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// "Enero" .. "Diciembre" for 1 .. 12, the empty text for any other integer.
// Throws ErrorConversion when MES_COBRO is not an integer.
QString NombreMes(const QString& mesCobro);

// The telephony receipt's "Mes al Cobro". A payment stores the network's
// period, YYYYMM, which prints as MM/YYYY like the electricity receipt's
// period ("201403" gives "03/2014"; a month outside 01..12 prints nothing);
// a MES_COBRO that fechaTicket prints as nothing prints nothing; any other
// text goes through NombreMes.
QString mesAlCobro(const QString& mesCobro);

// A stored date or period as a receipt prints it: as it stands, except that a
// blank one, or one whose day/month/year pieces are not all there ("/", "//",
// "/2014", what rewriting a missing date leaves), prints nothing.
QString fechaTicket(const QString& fecha);

// The network's YYYYMMDD (eight digits) as DD/MM/YYYY; any other text as
// fechaTicket prints it (a date a payment already stored as DD/MM/YYYY).
QString fechaPeriodo(const QString& yyyymmdd);

// An amount column as its ticket field: "#,##0.00", 9B in front, right-aligned
// in 19 columns. Throws ErrorConversion naming the column when its text is not
// an amount (the empty text and NULL included).
QByteArray montoTicket(const FilaTicket& fila, const QString& columna,
                       const FormatoRegional& formato = FormatoRegional::actual());

// The telephony (48 lines) and electricity (47 lines) receipts, each in one
// cycle of the port. `entidad` is CONFIG.RED_IXO_ENTIDAD; `momento` the
// printing moment, also on a reprint. Dates and periods print through
// fechaTicket, fechaPeriodo and mesAlCobro. The ticket stops at a line that
// fails: ErrorPuerto for the port, ErrorConversion for an amount or MES_COBRO;
// the lines before it stay written.
void imprimirTicketTelefono(const QString& puerto, const FilaTicket& fila, const QString& entidad,
                            bool reversion, const QDateTime& momento,
                            const FormatoRegional& formato = FormatoRegional::actual());
void imprimirTicketElectricidad(const QString& puerto, const FilaTicket& fila, const QString& entidad,
                                bool reversion, const QDateTime& momento,
                                const FormatoRegional& formato = FormatoRegional::actual());

// Which receipt a services-history row gets on a reprint.
enum class TicketServicio {
    Ninguno,
    Telefono,
    TelefonoReversion,
    Electricidad,
    ElectricidadReversion,
    NoDisponible, // a query, a re-query, another service: never a receipt
    NoCompletada, // a payment or reversal the network refused
    SinDesenlace  // a payment or reversal whose outcome is not known yet
};
// Ninguno when COD_SERVICIO is NULL (no row); NoDisponible for queries,
// re-queries and other services (exact comparisons, no trimming). A payment
// or reversal of 25 or 27 gets its receipt only when the network applied it:
// COD_ERROR reads as the integer 0 ("00", "0"). NULL is SinDesenlace (the
// answer never came); any other code is NoCompletada.
TicketServicio ticketDeFila(const QVariant& codServicio, const QVariant& tipoTransaccion,
                            const QVariant& codError);
