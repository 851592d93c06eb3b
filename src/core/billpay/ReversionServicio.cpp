/*
 * Sends the reversal of a chosen payment and books what follows from it. Before sending, it
 * settles a pending reversal of unknown outcome instead, checks ledger permission and the
 * connection, and rechecks that no reversal is already applied. It also checks that the ledger
 * entry exists and is free, then records the attempt in the journal. A transport failure that
 * cannot have reached the network discards that record; any other failure leaves it as unknown and
 * warns the cashier. A rejected answer completes the row through cerrarRechazada, while an
 * accepted one hands the row, the ledger annulment and the ticket to registrarDineroMovido.
 */
#include "ReversionServicio.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "LiquidacionReversion.h"
#include "PagosPendientes.h"
#include "PasoCobro.h"
#include "cobro/DineroMovido.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/FormatoRegional.h"
#include "common/Parada.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

ResultadoCobro ReversionServicio::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const Recibo& recibo = pedido.estado.recibo;
    // Only a chosen "Pago" receipt can be reversed; otherwise reciboParaSegundoPaso tells the
    // cashier why not.
    if (!reciboParaSegundoPaso(recibo, QStringLiteral("Pago"), QStringLiteral("revertir"), cajero_)) return r;
    const auto pago = [&](const char* columna) { return recibo.texto(QLatin1StringView(columna)); };
    const QString referencia = pago("REFERENCIA"); // the network's reference of the payment

    // A reversal of this payment whose outcome is unknown is settled, never
    // sent again.
    if (const qlonglong pendiente =
            PagosPendientes::reversionDesconocida(sesion_, pago("COD_SERVICIO"), referencia))
        return LiquidacionReversion(sesion_, cajero_).ejecutar(pedido, pendiente);

    // Both checks come before any journal write, so a refusal here leaves no record.
    if (!sesion_.puedeAsentarCaja(cajero_)) return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;

    const bool electricidad = r.estado.servicioLista == PedidoCobro::Electricidad;
    ZNQws_servicios::tipoInfoServicio1 info;
    info.Llave = pago("LLAVE");
    info.Servicio = pago("COD_SERVICIO");
    info.Referencia = referencia;
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();

    // The reversal repeats the payment's data as stored.
    ValoresFila fila = filaDeReversion(recibo, electricidad, sesion_.reloj().hoy());

    // Checked again right before sending: the list may be minutes old and
    // another till may have reversed the payment, or its entry changed.
    if (PagosPendientes::filaAplicada(datos.Query_Lee, QStringLiteral("Reversion"), pago("COD_SERVICIO"), referencia)) {
        cajero_.aviso(
            Icono::Advertencia, QStringLiteral("Pago ya revertido"),
            QStringLiteral("El pago con referencia %1 ya fue revertido; no se envía otra reversión.")
                .arg(referencia));
        return r;
    }
    // The ledger must still hold the payment; ExisteReciboEnCajaDiaria reports its own message
    // when it does not.
    if (!sesion_.caja().ExisteReciboEnCajaDiaria(referencia, cajero_)) return r;
    // An entry someone else is changing now could not be annulled after the
    // network reversed the payment: nothing is sent.
    if (!sesion_.caja().pagoLibre(referencia)) {
        cajero_.aviso(
            Icono::Error, QStringLiteral("Caja diaria ocupada"),
            QStringLiteral("Otra caja está modificando en este momento el movimiento de caja diaria "
                           "del pago con referencia %1; no se envió la reversión. Intente de nuevo en "
                           "unos segundos.")
                .arg(referencia));
        return r;
    }

    // The attempt is on record before anything goes out; of two tills that
    // write theirs at the same moment, whoever then sees the other's backs off.
    PagosPendientes::Envio envio;
    envio.servicio = pago("COD_SERVICIO");
    envio.tipoLlave = pago("TIPO_LLAVE");
    envio.llave = pago("LLAVE");
    envio.llavePago = pago("LLAVE_PAGO");
    envio.monto = pago("MONTO");
    envio.nombre = pago("NOMBRE");
    envio.periodo = pago("PERIODO");
    envio.referenciaEnviada = referencia;
    envio.tipoTransaccion = QStringLiteral("Reversion");
    envio.referencia = referencia;
    // Stays zero until anotarEnvio returns the journal row; every later discard and completion
    // targets that row.
    qlonglong filaDiario = 0;
    try {
        filaDiario = PagosPendientes::anotarEnvio(sesion_, envio);
        // The row just written is passed so that the check can tell this till's record from
        // another till's.
        if (PagosPendientes::otraReversion(sesion_, envio.servicio, referencia, filaDiario)) {
            PagosPendientes::descartarEnvio(sesion_, filaDiario);
            cajero_.aviso(Icono::Advertencia, QStringLiteral("Pago ya revertido"),
                          QStringLiteral("Otra caja ya envió la reversión del pago con referencia %1; no "
                                         "se envía otra.")
                              .arg(referencia));
            return r;
        }
    } catch (const std::exception& e) {
        avisarFalla(
            sesion_, cajero_,
            QStringLiteral("La reversión no se envió: no se pudo anotar en el historial de servicios.\r\n") +
                textoError(e));
        return r;
    }

    parada("antes-del-envio");
    ZNQws_servicios::ReversarServicioSalida s;
    bool exito = false;
    try {
        s = sesion_.HTTPRIO1_Servicios().ReversarServicio(info, seguridad);
        parada("tras-el-envio");
        exito = procedimientoExitoso(s.ErrorCodigo);
    } catch (const std::exception& e) {
        // Only a network error that says the request cannot have arrived is treated as not sent.
        // Every other exception, including those that are not network errors, is handled as
        // possibly applied, and the record stays as unknown.
        const auto* red = dynamic_cast<const ErrorRed*>(&e);
        if (red && !red->puedeHaberLlegado()) {
            try {
                PagosPendientes::descartarEnvio(sesion_, filaDiario);
            } catch (...) {
                // Left on record as unknown: pressing "Revertir" again settles it.
            }
            avisarFalla(sesion_, cajero_, textoError(e));
            return r;
        }
        avisarFalla(sesion_, cajero_, textoError(e));
        cajero_.aspectoDetalle(Aspecto::Fallo);
        cajero_.detalle(sesion_.hora() +
                        QStringLiteral("La reversión pudo haberse aplicado en Red Ixó: quedó anotada con "
                                       "resultado desconocido."));
        cajero_.aviso(Icono::Advertencia, QStringLiteral("Reversión sin confirmar"),
                      QStringLiteral("Red Ixó no confirmó la reversión del pago con referencia %1 (¢%2), "
                                     "pero pudo haberla aplicado. Quedó anotada con resultado "
                                     "desconocido.\r\nNo devuelva el dinero todavía. Busque el pago con "
                                     "una \"Reversión\" de la llave y presione \"Revertir\": se verifica "
                                     "con la lista de pagos del día de Red Ixó y, si se aplicó, se anula en "
                                     "caja diaria.")
                          .arg(referencia, pago("MONTO")));
        return r;
    }
    PanelCliente& panel = r.estado.panel;
    if (exito) {
        panel.mostrarResultado(pago("NOMBRE"), pago("LLAVE"), pago("PERIODO"), pago("MONTO"), s.ErrorDes);
        cajero_.detalle(sesion_.hora() + sesion_.respuestas().valornodo(QStringLiteral("ErrorDes")));
    } else {
        panel.ordenagbDatosCliente(s.ErrorDes, false);
    }
    // The network's service, code and description are appended to the stored payment data built
    // earlier.
    fila.emplace_back(QStringLiteral("COD_SERVICIO"), s.Servicio);
    fila.emplace_back(QStringLiteral("COD_ERROR"), s.ErrorCodigo);
    fila.emplace_back(QStringLiteral("ERROR_DESCRIPCION"), s.ErrorDes);
    const Terminal& terminal = sesion_.terminal();
    const QString llavePago = pago("LLAVE_PAGO");
    const QString llave = pago("LLAVE");
    const QString monto = pago("MONTO");

    // The journal completion is deferred. On rejection cerrarRechazada receives it, and on success
    // it is one of the steps registrarDineroMovido runs.
    const auto diario = [&] {
        anotarRecortes(sesion_, cajero_, PagosPendientes::completar(sesion_, filaDiario, fila));
    };
    if (!exito) {
        cerrarRechazada(sesion_, cajero_, r, diario);
        return r;
    }

    cajero_.aspectoDetalle(Aspecto::Exito);
    DineroMovido pasos;
    pasos.operacion = QStringLiteral("La reversión del pago con referencia %1 (¢%2)").arg(referencia, monto);
    // This is the text the cashier is given if the ledger annulment cannot be done, telling them
    // to refund and later complete the ledger with a Reconsulta.
    pasos.aMano =
        QStringLiteral("Devuelva ¢%1. Caja diaria no anuló el movimiento del pago con referencia "
                       "%2: cuando esté disponible, haga una \"Reconsulta\" de la llave %3 y presione "
                       "\"Reconsultar\" sobre el pago: quedará anulado; no lo anule a mano.")
            .arg(monto, referencia, llave);
    pasos.diario = diario;
    // The payment's entry carries the payment's key in its concept.
    pasos.caja = [&] {
        sesion_.caja().ModificaRegistroEnCajaDiaria(codigoServicio(s.Servicio), referencia, llave);
    };
    pasos.comprobante = [&] {
        // The last argument marks the ticket as a reversal.
        imprimirComprobante(sesion_, s.Servicio, llavePago, referencia, electricidad, true);
    };
    pasos.reimpresion = QStringLiteral("Puede reimprimirlo desde el Historial de Servicios.");
    pasos.abrirCajon = terminal.abreCajon;
    registrarDineroMovido(sesion_, cajero_, pasos);
    try {
        // terminarSegundoPaso runs after the money steps; if it throws, the error is shown and r
        // is still returned.
        terminarSegundoPaso(datos, r);
    } catch (const std::exception& e) {
        avisarFalla(sesion_, cajero_, textoError(e));
    }
    return r;
}
