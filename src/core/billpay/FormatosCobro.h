#pragma once
// The small rules the bill operations share: reading the network's codes,
// rewriting its period and due-date texts, the key type names, the key length
// rule, the amount as the customer panel shows it, and how an error that ends
// an operation is told to the cashier.
#include "common/Dinero.h"
#include "common/Errores.h"

#include <QString>
#include <QStringList>

#include <exception>

class Cajero;
class Sesion;

// True when the error code reads as the integer 0 ("00", "0"), false for any
// other integer. Any other text raises ErrorConversion: the answer cannot be
// judged, and the operation treats it as a failed call.
bool procedimientoExitoso(const QString& codigo);

// YYYYMM as MM/YYYY and YYYYMMDD as DD/MM/YYYY, by character position:
// characters missing at the end give empty pieces (an empty text gives "/"
// and "//"), characters beyond the pieces are dropped.
QString RetornaFechaPeriodoCS(const QString& texto);
QString RetornaFechaVenceCS(const QString& texto);

// The service code the network answered, as the cash ledger takes it; a
// text that is not an integer raises ErrorConversion.
int codigoServicio(const QString& servicio);

// The key type name a payment request carries for the stored code ("7" gives
// "Telefono"); empty for any other integer. A code that is not an integer
// raises ErrorConversion.
QString RetornaTipoLlave(const QString& codigo);

// Electricity keys: a Factura (index 0) has at most 11 characters, a
// Localización (1) 22, a NISE (2) 7. A key that breaks its rule, or no key type
// chosen at all, is refused with a message; the result is then false.
bool validarLongitudTipoLlave(int tipoLlave, const QString& llave, Cajero& cajero);

// An amount the network sent as text; one that is not an amount (the empty
// text included) raises ErrorConversion.
Dinero leerMonto(const QString& monto);
// "¢" and the amount in "#,##0.00".
QString montoPanel(const QString& monto);

// Inside a catch block: raises the error again with `contexto` in front of
// its text, for an error met after the network had already moved the money,
// which the cashier must hear about as such.
[[noreturn]] void relanzarConContexto(const QString& contexto);

// The texts the journal had to cut (agregarFilaServicio), whole in the
// detail log: a confirmation or a name is never lost silently.
void anotarRecortes(const Sesion& sesion, Cajero& cajero, const QStringList& cortados);

// An error that ended an operation once it had started talking to the network:
// the connection message, the log line "Error de conexión, no se puede
// continuar con la operación", and the error's own text.
void avisarFalla(const Sesion& sesion, Cajero& cajero, const QString& texto);

// A receipt-list row that cannot be shown (an amount that is not a number):
// "Recibo no encontrado", the same log line, and the error's own text.
void avisarReciboIlegible(const Sesion& sesion, Cajero& cajero, const QString& texto);
