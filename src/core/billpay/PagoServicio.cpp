/*
 * Sends the receipt chosen in the list for payment and records what happened, so that a bill is
 * never sent twice. ejecutar checks the chosen row, the amount and the journal's state of the
 * bill, then writes a "Pago" row ahead with COD_ERROR NULL before calling PagarServicio. If a
 * network error shows the request cannot have arrived, that row is removed; any other failure
 * leaves it as unknown and tells the cashier how to settle it. When an answer arrives, the row is
 * completed in place. A refusal then ends through cerrarRechazada, while an acceptance passes the
 * journal, cash-ledger and receipt steps to registrarDineroMovido.
 */
#include "PagoServicio.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "PagosPendientes.h"
#include "PasoCobro.h"
#include "cobro/DineroMovido.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/Parada.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

namespace {
// DECIMAL(15,2): thirteen whole digits and two decimals, exactly.
bool cabeEnCaja(Dinero d) {
    // Ten trillion colones is the first amount with fourteen whole digits. So 9,999,999,999,999.99
    // passes, 10,000,000,000,000.00 fails, and 12.345 fails because rounding it to cents changes
    // it.
    constexpr Dinero kMaximo = Dinero::desdeColones(10'000'000'000'000LL);
    return d == d.redondeadoACentimos() && d < kMaximo && d > -kMaximo;
}

// An amount of the answer for a message, as readable as it came.
QString montoMensaje(const QString& monto) {
    // Text that does not parse is shown unchanged, so the message never shows a zero or empty
    // amount in place of what the network sent.
    const std::optional<Dinero> d = Dinero::leer(monto);
    return d ? QStringLiteral("¢") + d->formatear() : monto;
}

// This text is appended to each message about an unknown outcome, both when a resend is blocked
// and when a send goes unconfirmed.
const QString kComoLiquidar = QStringLiteral(
    "Haga una \"Reconsulta\" de la llave y presione \"Reconsultar\" sobre el pago con resultado "
    "desconocido: se verifica con la lista de pagos del día de Red Ixó y, si se aplicó, se registra "
    "en caja diaria.");

const QString kTituloYaEnviado = QStringLiteral("Pago ya enviado");

// Callers pass only non-Libre states. Pagado names the reference, and any other state gets the
// unknown-outcome text with the steps to settle it.
QString textoYaPagado(const PagosPendientes::EstadoRecibo& e) {
    if (e.tipo == PagosPendientes::EstadoRecibo::Pagado)
        return QStringLiteral("Este recibo ya está pagado (referencia %1); no se enviará de nuevo.")
            .arg(e.referencia);
    return QStringLiteral("Este recibo ya se envió a Red Ixó y no se sabe si el pago se aplicó; no se "
                          "enviará de nuevo.\r\n") +
           kComoLiquidar;
}
} // namespace

ResultadoCobro PagoServicio::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const Recibo& recibo = pedido.estado.recibo;
    // Only a "CnsltPago" row answered "00" may be paid. Any other choice stops here, before
    // anything is written or sent.
    if (!reciboParaSegundoPaso(recibo, QStringLiteral("CnsltPago"), QStringLiteral("pagar"), cajero_))
        return r;

    // The network knows this payment by the journal number of the query row.
    PagosPendientes::Envio envio;
    // These same texts feed both the row written ahead and the request, so the journal records
    // exactly what was sent.
    envio.referenciaEnviada = recibo.texto(QStringLiteral("CONSECUTIVO_TRANSACCION"));
    envio.servicio = recibo.texto(QStringLiteral("COD_SERVICIO"));
    envio.tipoLlave = recibo.texto(QStringLiteral("TIPO_LLAVE"));
    envio.llave = recibo.texto(QStringLiteral("LLAVE"));
    envio.llavePago = recibo.texto(QStringLiteral("LLAVE_PAGO"));
    envio.monto = recibo.texto(QStringLiteral("MONTO"));
    envio.nombre = recibo.texto(QStringLiteral("NOMBRE"));
    envio.periodo = recibo.texto(QStringLiteral("PERIODO"));

    ZNQws_servicios::tipoInfoServicio2 info;
    info.Servicio = envio.servicio;
    info.TipoLlave = RetornaTipoLlave(envio.tipoLlave);
    info.Llave = envio.llave;
    info.LlavePago = envio.llavePago;
    info.TotalPago = envio.monto;
    info.Referencia = envio.referenciaEnviada;

    // The cash entry must take the amount exactly as the network is asked for it.
    const std::optional<Dinero> monto = Dinero::leer(envio.monto);
    // The amount is checked before any row is written. For example, "abc" or "12.345" stops the
    // payment with nothing left on record.
    if (!monto || !cabeEnCaja(*monto)) {
        cajero_.aviso(Icono::Error, QStringLiteral("Monto no válido"),
                      QStringLiteral("El monto del recibo (\"%1\") no es un importe que caja diaria pueda "
                                     "registrar exactamente; el pago no se envía.")
                          .arg(envio.monto));
        return r;
    }
    // This first check runs before writing. A bill another till already paid (with no applied
    // reversal), or one with an unknown payment, stops here.
    if (const auto e = PagosPendientes::estadoDelRecibo(sesion_, envio.servicio, envio.llavePago);
        e.tipo != PagosPendientes::EstadoRecibo::Libre) {
        cajero_.aviso(Icono::Advertencia, kTituloYaEnviado, textoYaPagado(e));
        return r;
    }
    if (!sesion_.puedeAsentarCaja(cajero_)) return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;

    const bool electricidad = r.estado.servicioLista == PedidoCobro::Electricidad;
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();

    // The attempt is on record before anything goes out. Another till may have
    // written its own at the same moment: whoever sees the other's row after
    // committing its own backs off, so at most one of them sends.
    qlonglong fila = 0;
    try {
        // The re-check passes `fila` as `excepto`. Without it, the caller's own NULL row would
        // always read as Desconocido and block every payment.
        fila = PagosPendientes::anotarEnvio(sesion_, envio);
        if (const auto otro =
                PagosPendientes::estadoDelRecibo(sesion_, envio.servicio, envio.llavePago, fila);
            otro.tipo != PagosPendientes::EstadoRecibo::Libre) {
            // Only the row just written is discarded, and only while it is still open. The other
            // till's row keeps the bill blocked.
            PagosPendientes::descartarEnvio(sesion_, fila);
            cajero_.aviso(Icono::Advertencia, kTituloYaEnviado, textoYaPagado(otro));
            return r;
        }
    } catch (const std::exception& e) {
        avisarFalla(
            sesion_, cajero_,
            QStringLiteral("El pago no se envió: no se pudo anotar en el historial de servicios.\r\n") +
                textoError(e));
        return r;
    }

    parada("antes-del-envio");
    ZNQws_servicios::PagarServicioSalida s;
    bool exito = false;
    try {
        s = sesion_.HTTPRIO1_Servicios().PagarServicio(info, seguridad);
        parada("tras-el-envio");
        // A code that is not a number leaves the outcome unknown.
        exito = procedimientoExitoso(s.ErrorCodigo);
    } catch (const std::exception& e) {
        // The row is removed only for an ErrorRed that says the request cannot have arrived. Any
        // other exception in the block above keeps the row unknown, so estadoDelRecibo keeps
        // blocking a resend until a re-query settles it.
        const auto* red = dynamic_cast<const ErrorRed*>(&e);
        if (red && !red->puedeHaberLlegado()) {
            try {
                PagosPendientes::descartarEnvio(sesion_, fila);
            } catch (...) {
                // Left on record as unknown: a re-query settles it.
            }
            avisarFalla(sesion_, cajero_, textoError(e));
            return r;
        }
        avisarFalla(sesion_, cajero_, textoError(e));
        cajero_.aspectoDetalle(Aspecto::Fallo);
        cajero_.detalle(
            sesion_.hora() +
            QStringLiteral("El pago pudo haberse aplicado en Red Ixó: quedó anotado con resultado "
                           "desconocido; verifíquelo con una Reconsulta de la llave."));
        cajero_.aviso(
            Icono::Advertencia, QStringLiteral("Pago sin confirmar"),
            QStringLiteral("Red Ixó no confirmó el pago del recibo %1 (¢%2), pero pudo haberlo "
                           "aplicado. Quedó anotado con resultado desconocido.\r\nNo lo envíe de nuevo. ")
                    .arg(envio.llavePago, monto->formatear()) +
                kComoLiquidar);
        return r;
    }

    // Values that PagarServicioSalida does not carry (Moneda, Comision, the electricity
    // Referencia) are read by node name from the session's reader of answers.
    const LectorRespuestas& respuestas = sesion_.respuestas();
    const auto elemento = [&](const char* n) { return respuestas.valornodo(QLatin1StringView(n)); };
    PanelCliente& panel = r.estado.panel;
    // An accepted payment fills the customer pairs; a refusal shows the network's description as
    // the panel message instead.
    if (exito) {
        panel.mostrarResultado(envio.nombre, s.Llave, envio.periodo, s.Monto, s.ErrorDesc);
        cajero_.detalle(sesion_.hora() + elemento("ErrorDesc"));
    } else {
        panel.ordenagbDatosCliente(s.ErrorDesc, false);
    }

    // LLAVE_PAGO comes from the request, not the answer, so estadoDelRecibo still finds the bill
    // by the key that was sent.
    ValoresFila valores{
        {QStringLiteral("COD_SERVICIO"), s.Servicio},
        {QStringLiteral("TIPO_LLAVE"), s.TipoLlave},
        {QStringLiteral("LLAVE"), s.Llave},
        {QStringLiteral("COD_ERROR"), s.ErrorCodigo},
        {QStringLiteral("ERROR_DESCRIPCION"), s.ErrorDesc},
        {QStringLiteral("LLAVE_PAGO"), info.LlavePago},
        {QStringLiteral("NOMBRE"), envio.nombre},
        {QStringLiteral("MONEDA"), elemento("Moneda")},
        {QStringLiteral("MONTO"), s.Monto},
        {QStringLiteral("REFERENCIA"), electricidad ? elemento("Referencia") : s.Referencia},
        {QStringLiteral("COMISION"), elemento("Comision")},
        {QStringLiteral("FECHA_TRANSACCION"), sesion_.reloj().hoy()},
        {QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Pago")},
    };
    agregarReciboDelPago(valores, respuestas, electricidad, s.Llave);
    // This only builds the step that fills the row written ahead; the refusal path and the
    // acceptance path each run it at their own point. Cut texts go to anotarRecortes.
    const auto completar = [&] {
        anotarRecortes(sesion_, cajero_, PagosPendientes::completar(sesion_, fila, valores));
    };
    const Terminal& terminal = sesion_.terminal();

    // On a refusal no money moved, so the row only records the refusal code, with no cash entry
    // and no receipt.
    if (!exito) {
        cerrarRechazada(sesion_, cajero_, r, completar);
        return r;
    }

    cajero_.aspectoDetalle(Aspecto::Exito);
    // The placeholders are numbered, so %3 (the key) can stand before %2 (the service) in the text
    // while the arguments keep their order.
    DineroMovido pasos;
    pasos.operacion = QStringLiteral("El pago del recibo %1 (referencia %2, %3)")
                          .arg(envio.llavePago, s.Referencia, montoMensaje(s.Monto));
    pasos.aMano = QStringLiteral(
                      "Cobre %1. Caja diaria no lo registró: cuando esté disponible, haga una \"Reconsulta\" "
                      "de la llave %3 (servicio %2) y presione \"Reconsultar\" sobre el pago con referencia "
                      "%4: quedará registrado; no lo registre a mano.")
                      .arg(montoMensaje(s.Monto), s.Servicio, s.Llave, s.Referencia);
    // The lambdas capture locals by reference, so registrarDineroMovido must run them before
    // ejecutar returns.
    pasos.diario = completar;
    pasos.caja = [&] {
        sesion_.caja().GuardaServPublicosCajaDiaria(codigoServicio(s.Servicio), s.Referencia,
                                                    leerMonto(s.Monto), s.Llave);
    };
    pasos.comprobante = [&] {
        imprimirComprobante(sesion_, s.Servicio, info.LlavePago, s.Referencia, electricidad, false);
    };
    pasos.reimpresion = QStringLiteral("Puede reimprimirlo desde el Historial de Servicios.");
    pasos.abrirCajon = terminal.abreCajon;
    registrarDineroMovido(sesion_, cajero_, pasos);
    // By now the payment is recorded, so a failure while clearing the tab is only reported and the
    // result is still returned.
    try {
        terminarSegundoPaso(datos, r);
    } catch (const std::exception& e) {
        avisarFalla(sesion_, cajero_, textoError(e));
    }
    return r;
}
