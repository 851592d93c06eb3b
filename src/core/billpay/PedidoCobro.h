#pragma once
// The "Cobro de Servicios" form as the cashier left it, handed to the bill
// workflows. Texts are as typed: the workflows convert and give every message.
#include <QString>

struct PedidoCobro {
    enum Operacion { Ninguna = -1, Consulta = 0, Pago = 1, Reversion = 2, Reconsulta = 3 };
    enum Servicio { TelefoniaICE = 0, Electricidad = 1 };
    int operacion = Consulta; // index of "Operación"
    int servicio = TelefoniaICE;
    int tipoLlave = 0;      // index of "Tipo de Servicio" in its current list
    QString tipoLlaveTexto; // its caption ("Teléfono", "Factura", ...)
    QString llave;
};
