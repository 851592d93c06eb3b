#pragma once
// "Reimprimir Ticket" of the services history: a payment or a reversal the
// network applied gets its receipt again, printed at `momento`; anything else
// gets a message; no row, nothing. Errors from the ticket go to the caller.
class Cajero;
class QDateTime;
class TRDatos;
struct Terminal;

void reimprimirServicio(TRDatos& datos, const Terminal& terminal, Cajero& cajero, const QDateTime& momento);
