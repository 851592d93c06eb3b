#pragma once
// The "Cobro de Servicios" page as the bill workflows see it: the form as the
// cashier left it, and what the page keeps and shows between the two steps of
// an operation (the customer panel, the second-step button, the modes). Each
// workflow takes a PedidoCobro and gives back a ResultadoCobro; the page shows
// the result's state and keeps it for the next step. Texts are as typed: the
// workflows convert and give every message.
#include "Recibo.h"

#include <QString>

// The customer panel ("Datos del Cliente"): four caption/value pairs, or a
// message in their place.
struct PanelCliente {
    static inline const QString kSinValor = QStringLiteral("_______________________");

    bool muestraDatos = true; // the pairs; false: the message (lblSinRecibos) instead
    QString mensaje;          // lblSinRecibos
    QString aNombreDe = kSinValor, telDoc = kSinValor, periodo = kSinValor, monto = kSinValor;
    QString estado; // lblEstadoTransaccion
    bool estadoVisible = false;

    // Shows the pairs (mostrarDatos) or the message; the message's caption is
    // set either way.
    void ordenagbDatosCliente(const QString& texto, bool mostrarDatos) {
        mensaje = texto;
        muestraDatos = mostrarDatos;
    }
    void LimpiagbDatosCliente() {
        aNombreDe = telDoc = periodo = monto = kSinValor;
        estadoVisible = false;
    }
    // A second step the network accepted: the pairs, and the answer's
    // description in lblEstadoTransaccion. The amount is signed but kept as
    // the answer or the journal has it, not reformatted as the lookups do.
    void mostrarResultado(const QString& nombre, const QString& llave, const QString& periodoRecibo,
                          const QString& montoRecibo, const QString& descripcion) {
        aNombreDe = nombre;
        telDoc = llave;
        periodo = periodoRecibo;
        monto = QStringLiteral("¢") + montoRecibo;
        estado = descripcion;
        estadoVisible = true;
    }
};

// The second-step button (btnPagaTransaccion): what it will do, and its
// caption, which says so.
struct BotonCobro {
    enum class Accion { Pagar, Revertir, Reconsultar };

    Accion accion = Accion::Pagar;
    bool visible = false;
    bool habilitado = false;

    QString texto() const {
        switch (accion) {
        case Accion::Revertir:
            return QStringLiteral("Revertir");
        case Accion::Reconsultar:
            return QStringLiteral("Reconsultar");
        case Accion::Pagar:
            break;
        }
        return QStringLiteral("Pagar");
    }
};

// Kept by the page from one step to the next.
struct EstadoCobro {
    PanelCliente panel;
    BotonCobro boton;
    // Set by a reversal lookup whose first payment is in the cash ledger,
    // cleared by a re-query lookup; a clicked "Pago" row then offers
    // "Revertir" or "Reconsultar".
    bool modoReversion = false;
    // The service selected when the receipt list was last filled: the second
    // step takes its telephony or electricity variant from it.
    int servicioLista = 0;
    // The receipt last chosen in the list: what the panel shows and what the
    // second step works on. None once the list is filled again or emptied.
    Recibo recibo;
};

struct PedidoCobro {
    enum Operacion { Ninguna = -1, Consulta = 0, Pago = 1, Reversion = 2, Reconsulta = 3 };
    enum Servicio { TelefoniaICE = 0, Electricidad = 1 };
    int operacion = Consulta; // index of "Operación"
    int servicio = TelefoniaICE;
    int tipoLlave = 0;      // index of "Tipo de Servicio" in its current list; -1 when none is chosen
    QString tipoLlaveTexto; // its caption ("Teléfono", "Factura", ...)
    QString llave;
    // The row of the receipt list the cashier just clicked (SeleccionRecibo).
    Recibo reciboSeleccionado;
    EstadoCobro estado; // as the page shows it now
};

struct ResultadoCobro {
    EstadoCobro estado;
    // Back to "Consulta", "ICE Telefonía", "Teléfono" and an empty key.
    bool reiniciarEntrada = false;
    bool focoEnLlave = false;
};
