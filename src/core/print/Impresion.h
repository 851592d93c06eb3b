#pragma once
// The printing operations as the workflows and the window call them: they take
// the current rows of the data module's data sets and the terminal's port and
// hand them to the layouts (TicketRecarga.h, TicketServicio.h, Cajon.h).
// Errors: ErrorPuerto and ErrorConversion from the tickets, ErrorBaseDatos
// from the reprint's lookup; they go to the caller.
#include "AjustesTicket.h"
#include "FilaTicket.h"

class Cajero;
class QDateTime;
class ConjuntoDatos;
class TRDatos;
struct Terminal;

// The CONFIG values the tickets and the drawer read, from TConfig's current row.
AjustesTicket LeerAjustesTicket(const ConjuntoDatos& TConfig);
// The current row of a data set as a ticket reads it.
FilaTicket FilaActual(const ConjuntoDatos& conjunto);

// "Reimprimir Ticket" of the top-up history: the ticket of the TTransacciones
// row that is current, looked up again by its COMPROBANTE. Only a voucher
// (> 0) with a "Recarga" or "Reconsulta" row in state 2 has a ticket, printed
// from the "Recarga" row when the journal has it. Anything else (a balance
// query, a refused or unverified top-up, an empty history, a row that is no
// longer there) is told to the cashier; nothing is printed.
void btnReimprimirTicketClick(TRDatos& datos, const Terminal& terminal, Cajero& cajero);

// The bill receipts of TServicios's current row, printed at `momento` (the
// session's clock: the receipt says when it was printed).
void EmitirTicketTelefonoCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                            const QDateTime& momento);
void EmitirTicketElectiricidadCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                                 const QDateTime& momento);
// "Reimprimir Ticket" of the services history: payments and reversals the
// network applied get their receipt (TicketDeFila); anything else gets a
// message and leaves the port alone; no row, nothing.
void btnReimprimeTicketClick(TRDatos& datos, const Terminal& terminal, Cajero& cajero,
                             const QDateTime& momento);

// The drawer pulse for CONFIG.MODELO_EPSON on the terminal's port.
void AbreCajon(TRDatos& datos, const Terminal& terminal);
