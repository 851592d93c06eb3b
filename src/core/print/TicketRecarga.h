#pragma once
// The top-up ticket, printed once after a successful top-up and again from the
// top-up history. Both take plain values so that neither needs the window.
#include "AjustesTicket.h"
#include "FilaTicket.h"
#include "common/FormatoRegional.h"

#include <QDateTime>
#include <QString>

// What the top-up form shows when the top-up has gone through.
struct DatosTicketRecarga {
    int operador = 0;          // position in the carrier list: 0 KOLBI, 1 TUYO, 2 FULLMOVIL
    QString monto;             // the amount box's text, printed as it is
    QString telefono;          // the phone box's text
    qlonglong consecutivo = 0; // the voucher number drawn for this top-up
    QString usuarioLogueado;   // the POS user the host launched us for
    QDateTime momento;         // the printing moment (date and time lines)
};

// The 30-line ticket, in one cycle of the port. The caller resets the top-up
// form afterwards, and only when this returned: a failed ticket leaves it as it
// was. Throws ErrorPuerto.
void EmitirTicket(const QString& puerto, const DatosTicketRecarga& datos, const AjustesTicket& ajustes,
                  const FormatoRegional& formato = FormatoRegional::actual());

// The 29-line reprint (no time line) of a stored TRANSACCIONES_RED_IXO row:
// title by COD_SERVICIO, MONTO in plain decimal, FECHA, USUARIO_LOGUEADO,
// TELEFONO and COMPROBANTE. Throws ErrorPuerto, and ErrorConversion for a
// MONTO that is not an amount.
void imprimirReimpresionRecarga(const QString& puerto, const FilaTicket& fila, const AjustesTicket& ajustes,
                                const FormatoRegional& formato = FormatoRegional::actual());
