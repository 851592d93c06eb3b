#pragma once
// The "Realizar Recarga" form as the cashier left it, handed to the top-up
// workflow, and what the page shows afterwards. Texts are as typed: the
// workflow does every conversion and gives every message.
#include <QString>

struct PedidoRecarga {
    enum Operacion { Ninguna = -1, Recarga = 0, Reconsulta = 1, ConsultaSaldo = 2 };
    int operacion = Recarga; // index of "Operación"
    int servicio = 0;        // index of the carrier; -1 when typed text matches no item
    QString importe;         // the amount box's text
    QString telefono;
    QString documento; // voucher to re-query
};

// The result boxes of the page; an unset field leaves its box as it is.
struct ResultadoRecarga {
    QString recibo, serie, fecha, telefono, saldo, comprobante, estado;
    QString documento;                // shown in the voucher box (the balance, after a balance query)
    bool reiniciarFormulario = false; // back to "Recarga", "KOLBI", "1000"
};
