/*
 * Reprints the ticket of the current TServicios row. ticketDeFila classifies the row by service,
 * transaction type and error code. Each class either prints through the telephone or electricity
 * emitter, with the reversal flag set for reversals, or shows a message to the cashier. Nothing is
 * caught here, so printing errors reach the caller.
 */
#include "ReimpresionServicio.h"

#include "common/Cajero.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "print/TicketServicio.h"

#include <QDateTime>

namespace {
const QString kTicketNoDisponible = QStringLiteral("Ticket no disponible.");
} // namespace

void reimprimirServicio(TRDatos& datos, const Terminal& terminal, Cajero& cajero, const QDateTime& momento) {
    const FilaTicket fila = filaActual(datos.TServicios);
    // Only a row whose type is exactly "Pago" gets payment wording; any other type is worded as a
    // reversal in the two messages below.
    const bool pago = fila(QStringLiteral("TIPO_TRANSACCION")).toString() == QLatin1StringView("Pago");
    switch (ticketDeFila(fila(QStringLiteral("COD_SERVICIO")), fila(QStringLiteral("TIPO_TRANSACCION")),
                         fila(QStringLiteral("COD_ERROR")))) {
    // A row that yields no ticket class returns quietly, with neither print nor message.
    case TicketServicio::Ninguno:
        return;
    case TicketServicio::Telefono:
        EmitirTicketTelefonoCS(datos, terminal, false, momento);
        return;
    case TicketServicio::TelefonoReversion:
        EmitirTicketTelefonoCS(datos, terminal, true, momento);
        return;
    case TicketServicio::Electricidad:
        EmitirTicketElectiricidadCS(datos, terminal, false, momento);
        return;
    case TicketServicio::ElectricidadReversion:
        EmitirTicketElectiricidadCS(datos, terminal, true, momento);
        return;
    case TicketServicio::NoDisponible:
        cajero.aviso(
            Icono::Error, kTicketNoDisponible,
            QStringLiteral("Solo se pueden emitir tickets correspondientes a \"Pagos\" ó \"Reversiones\"."));
        return;
    // The message quotes the row's stored code; for example, COD_ERROR 12 is shown as "código 12".
    case TicketServicio::NoCompletada:
        cajero.aviso(Icono::Advertencia, kTicketNoDisponible,
                     (pago ? QStringLiteral("Este pago no fue completado por la red (código %1); no tiene "
                                            "comprobante.")
                           : QStringLiteral("Esta reversión no fue completada por la red (código %1); no "
                                            "tiene comprobante."))
                         .arg(fila(QStringLiteral("COD_ERROR")).toString()));
        return;
    // Rows with no known outcome are sent to a Reconsulta, the step that settles them.
    case TicketServicio::SinDesenlace:
        cajero.aviso(
            Icono::Advertencia, kTicketNoDisponible,
            pago ? QStringLiteral("Todavía no se sabe si la red aplicó este pago; no tiene comprobante. "
                                  "Resuélvalo primero con una \"Reconsulta\".")
                 : QStringLiteral("Todavía no se sabe si la red aplicó esta reversión; no tiene "
                                  "comprobante. Resuélvala primero con una \"Reconsulta\" del pago."));
        return;
    }
}
