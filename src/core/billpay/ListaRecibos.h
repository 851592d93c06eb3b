#pragma once
// The receipt list of "Cobro de Servicios": the data set TFiltraServicios
// behind the grid; the receipt clicked in it is read once (Recibo) and the
// second step works on that value. Each first step fills it with its own
// statement.
//
// "Today" is the session's day (the day the rows were stamped with), passed in
// as a parameter rather than read from the server's clock.
#include <QDate>
#include <QString>

class TRDatos;

namespace ListaRecibos {
// An empty list, as before the first query and after every second step.
void vaciar(TRDatos& datos);

// The rows a query just wrote: today's rows of that key, name and row type
// ("Consulta" or "CnsltPago"). Telephony lists only the newest; electricity
// every one of the day, in no particular order.
void deLaConsulta(TRDatos& datos, bool telefonia, const QString& tipoTransaccion, const QString& llave,
                  const QString& nombre, const QDate& hoy);

// Today's "Pago" rows of the key the network accepted ("00") and that are not
// reversed yet, newest first (what a reversal may choose from).
void pagosDeHoy(TRDatos& datos, const QString& llave, const QDate& hoy);

// The key's newest "Pago" row of any day (what a re-query works on); a payment
// whose outcome is unknown before any other.
void ultimoPago(TRDatos& datos, const QString& llave);
} // namespace ListaRecibos
