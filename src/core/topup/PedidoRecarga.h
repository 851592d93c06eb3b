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
    // How the operation ended.
    enum class Desenlace {
        Rechazada,    // the input check refused it; nothing drawn or sent
        SinConexion,  // the network could not be reached or did not answer; nothing stored
        Exitosa,      // a top-up the network applied (state 2): booked in the ledger
        Fallida,      // a top-up the network answered with any other state
        SinVerificar, // a top-up that may have been applied: journalled as state 99, to re-query
        Consultada,   // a re-query or a balance query, journalled
        NoRegistrada, // the answer could not be journalled
    };
    Desenlace desenlace = Desenlace::Rechazada;

    // The seven result boxes are emptied first (an operation got past its input
    // check), then the set fields below are shown.
    bool vaciarResultados = false;
    QString recibo, serie, fecha, telefono, saldo, comprobante, estado;
    QString documento;                // shown in the voucher box (the balance, after a balance query)
    bool reiniciarFormulario = false; // back to "Recarga", "KOLBI", "1000"
};
