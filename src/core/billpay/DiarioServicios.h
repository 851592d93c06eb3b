#pragma once
// The bill journal SERVICIOS_REDIXO as the bill operations write it: one row
// appended through TServicios per query, payment, reversal and re-query, and
// TServicios positioned on a payment for its receipt.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>
#include <vector>

class ConjuntoDatos;
class Recibo;
class TRDatos;

using ValoresFila = std::vector<std::pair<QString, QVariant>>;

// Appends the row and posts it (committed at once). Empty texts are stored as
// NULL, columns not given keep their default. Returns the texts a column had
// to cut, each "COLUMNA: whole text" (anotarRecortes tells them). A failed post leaves nothing
// behind, neither in the database nor half-written in TServicios; once the row
// is stored, a failure of the refresh that follows is not the operation's.
QStringList agregarFilaServicio(TRDatos& datos, const ValoresFila& valores);
// The same for the row TServicios is adding or editing now.
QStringList publicarFilaServicio(ConjuntoDatos& servicios, const ValoresFila& valores);

// The columns of a chosen receipt, as stored, for copying into a new row.
ValoresFila copiaDeFila(const Recibo& fila, std::initializer_list<const char*> columnas);

// TServicios on the rows of one payment (and its reversal): service code,
// payment key and the network's reference. The first row returned is current;
// the receipts print it. The services history shows these rows until its own
// filter runs again.
void BuscarUltimoPago(TRDatos& datos, const QString& servicio, const QString& llaveP, const QString& refer);

class LectorRespuestas;

// The additional items a payment or a re-query answer carries for the bill,
// by the journal columns they go to (NUMERO_RECIBO, IMPUESTO, the charges of a
// telephone bill or the readings of an electricity bill, ...), read from the
// answer now in `respuestas`. Appended to `valores`.
void agregarItemsDelPago(ValoresFila& valores, const LectorRespuestas& respuestas, bool electricidad);

// The bill's columns of a "Pago" row from the payment's answer now in
// `respuestas` (its period, due date, month and number, then the items above).
// `llave`: the key the network answered with.
void agregarReciboDelPago(ValoresFila& valores, const LectorRespuestas& respuestas, bool electricidad,
                          const QString& llave);

// The row a reversal journals: the payment's data as stored, the variant's own
// columns, "Reversion" and, for telephony, today's date.
ValoresFila filaDeReversion(const Recibo& pago, bool electricidad, const QDate& hoy);
