#pragma once
// "Reimprimir Ticket" of the top-up history: the ticket of the TTransacciones
// row that is current, looked up again in the journal by its voucher. Only a
// voucher the network confirmed gets one; anything else, an empty history or
// a row that is no longer there is told to the cashier and nothing is printed.
// Errors: ErrorPuerto and ErrorConversion from the ticket, ErrorBaseDatos from
// the lookup; they go to the caller.
class Cajero;
class TRDatos;
struct Terminal;

void reimprimirRecarga(TRDatos& datos, const Terminal& terminal, Cajero& cajero);
