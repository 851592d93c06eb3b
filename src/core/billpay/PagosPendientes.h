#pragma once
// Bill payments as the journal knows them, keyed on the bill itself (service
// code + LLAVE_PAGO), so that what one till sent is seen by every till and
// after a restart.
//
// Before PagarServicio goes out, its "Pago" row is written ahead and committed
// with COD_ERROR NULL: the outcome is unknown. ERROR_DESCRIPCION says when it
// was sent, by whom and with which reference. When the answer arrives the row
// is completed in place as the payment's row; while it is not, readers that
// count "Pago" rows with code "00" (the host's, the histories, the reversal
// lookup) count nothing extra, and a re-query of the key settles it against
// the network's list of the day's payments (LiquidacionCobro.h).
#include "DiarioServicios.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class Consulta;
class Sesion;
class TRDatos;

namespace PagosPendientes {
// What the journal says of a bill now.
struct EstadoRecibo {
    enum Tipo { Libre, Pagado, Desconocido } tipo = Libre;
    QString referencia; // Pagado: the network's reference
    qlonglong fila = 0; // the row that says so
    QDate fecha;        // its FECHA_TRANSACCION
};
// `excepto`: a row not to count (the caller's own row written ahead).
EstadoRecibo estadoDelRecibo(Sesion& sesion, const QString& servicio, const QString& llavePago,
                             qlonglong excepto = 0);

struct Envio {
    QString servicio, tipoLlave, llave, llavePago, monto, nombre, periodo, referenciaEnviada;
    // A reversal is written ahead the same way, as a "Reversion" row carrying
    // the reversed payment's reference.
    QString tipoTransaccion = QStringLiteral("Pago");
    QString referencia;
};
// Writes the row ahead, committed; its CONSECUTIVO_TRANSACCION.
qlonglong anotarEnvio(Sesion& sesion, const Envio& envio);
// The row of a request that never left this computer.
void descartarEnvio(Sesion& sesion, qlonglong fila);
// Completes the row with the answer's columns (TServicios ends on it). The
// texts a column had to cut are returned, each "COLUMNA: whole text".
QStringList completar(Sesion& sesion, qlonglong fila, const ValoresFila& valores);

// The "Reversion" row of that payment (service + reference) written ahead and
// not completed: its CONSECUTIVO_TRANSACCION, 0 when there is none.
qlonglong reversionDesconocida(Sesion& sesion, const QString& servicio, const QString& referencia);
// Another reversal of that payment is on record (applied, or its outcome
// unknown), besides the row `excepto`.
bool otraReversion(Sesion& sesion, const QString& servicio, const QString& referencia, qlonglong excepto);

// A row of `tipoTransaccion` ("Pago", "Reversion") for that service and
// reference that the network applied (COD_ERROR "0" or "00"), read through
// `q`: the read statement, or the write one inside a settlement.
bool filaAplicada(Consulta& q, const QString& tipoTransaccion, const QString& servicio,
                  const QString& referencia);
// Locks the row written ahead, in the write transaction, while it is still
// open (COD_ERROR NULL); false when it is not (another till settled it). The
// caller owns the transaction.
bool bloquearAbierta(TRDatos& datos, qlonglong fila);
// The row is on "Pago" with COD_ERROR NULL.
bool esDesconocido(const QString& tipoTransaccion, const QVariant& codError);

// COD_ERROR of a payment the network's list and a new query showed was never
// applied: the bill may be paid again.
inline const QString kNoAplicado = QStringLiteral("-1");
} // namespace PagosPendientes
