#pragma once
// The printing operations as the workflows and the window call them: they take
// the current rows of the data module's data sets and the terminal's port and
// hand them to the layouts (TicketRecarga.h, TicketServicio.h, Cajon.h).
// Errors: ErrorPuerto and ErrorConversion from the tickets; they go to the
// caller.
#include "AjustesTicket.h"
#include "FilaTicket.h"

class QDateTime;
class ConjuntoDatos;
class TRDatos;
struct Terminal;

// The CONFIG values the tickets and the drawer read, from TConfig's current row.
AjustesTicket leerAjustesTicket(const ConjuntoDatos& TConfig);
// The data set is open and on a row.
bool hayFilaActual(const ConjuntoDatos& conjunto);
// The current row of a data set as a ticket reads it.
FilaTicket filaActual(const ConjuntoDatos& conjunto);

// The bill receipts of TServicios's current row, printed at `momento` (the
// session's clock: the receipt says when it was printed).
void EmitirTicketTelefonoCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                            const QDateTime& momento);
void EmitirTicketElectiricidadCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                                 const QDateTime& momento);

// The drawer pulse for CONFIG.MODELO_EPSON on the terminal's port.
void AbreCajon(TRDatos& datos, const Terminal& terminal);
