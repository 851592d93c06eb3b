/*
 * Re-queries a chosen payment with the network and journals a Reconsulta row for every answer.
 * Receipts of unknown outcome are handed to LiquidacionCobro before any other check. After a
 * successful answer, completarCaja locks today's successful journal row of the payment inside one
 * write transaction. Depending on whether a reversal of the payment is recorded as applied, it
 * then writes or annuls the payment's ledger entry. terminarSegundoPaso closes the step after the
 * row and ledger work.
 */
#include "ReconsultaServicio.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "LiquidacionCobro.h"
#include "PagosPendientes.h"
#include "PasoCobro.h"
#include "common/Cajero.h"
#include "common/Dinero.h"
#include "common/Errores.h"
#include "data/CajaDiaria.h"
#include "data/Consulta.h"
#include "data/Escritura.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

#include <optional>

// Decides from two facts: whether a Reversion of the payment is recorded as applied, and whether
// the ledger holds the payment. If there is no entry and no applied reversal, the entry is
// written. If there is an entry and an applied reversal, it is annulled, but only while
// IMPORTE_EFECTIVO on TCaja_Diaria's current row is not zero. In every other case nothing is
// written, hecho stays empty and no message is shown.
void ReconsultaServicio::completarCaja(const Recibo& pago) {
    const QString servicio = pago.texto(QStringLiteral("COD_SERVICIO"));
    const QString referencia = pago.texto(QStringLiteral("REFERENCIA"));
    const QString llave = pago.texto(QStringLiteral("LLAVE"));
    // An amount that does not parse leaves monto empty, and the missing-entry case then writes
    // nothing.
    const std::optional<Dinero> monto = Dinero::leer(pago.texto(QStringLiteral("MONTO")));
    TRDatos& datos = sesion_.datos();
    QString hecho;
    try {
        // Everything below runs in one write transaction. It is reverted explicitly when the row
        // is not found and confirmed only after the ledger decision.
        Escritura escritura(datos.TGraba);
        {
            Consulta& q = datos.Query_Graba;
            CierreConsulta cierre(q);
            // Today's payments only: an older one belongs to a day already closed.
            q.setSql(QStringLiteral("select CONSECUTIVO_TRANSACCION from SERVICIOS_REDIXO where "
                                    "CONSECUTIVO_TRANSACCION = :fila and COD_ERROR in ('0', '00') and "
                                    "FECHA_TRANSACCION = :hoy with lock"));
            // The row is matched by its consecutive number, with success codes only and today's
            // date; "with lock" holds it until the transaction ends.
            q.setParametro(QStringLiteral("fila"), pago.entero(QStringLiteral("CONSECUTIVO_TRANSACCION")));
            q.setParametro(QStringLiteral("hoy"), sesion_.reloj().hoy());
            q.abrir();
            // No successful row of today means there is nothing to complete. The transaction is
            // reverted silently.
            if (q.fin()) {
                escritura.revertir();
                return;
            }
        }
        const bool revertido =
            PagosPendientes::filaAplicada(datos.Query_Graba, QStringLiteral("Reversion"), servicio, referencia);
        CajaDiaria& caja = sesion_.caja();
        if (!caja.tienePago(referencia)) {
            if (!revertido && monto) {
                caja.GuardaServPublicosCajaDiaria(codigoServicio(servicio), referencia, *monto, llave);
                hecho = QStringLiteral("El pago con referencia %1 quedó registrado en caja diaria (¢%2).")
                            .arg(referencia, monto->formatear());
            }
        } else if (revertido && datos.TCaja_Diaria.dinero(QStringLiteral("IMPORTE_EFECTIVO")) != Dinero()) {
            caja.ModificaRegistroEnCajaDiaria(codigoServicio(servicio), referencia, llave);
            hecho = QStringLiteral("La reversión del pago con referencia %1 quedó anulada en caja diaria.")
                        .arg(referencia);
        }
        escritura.confirmar();
    } catch (const std::exception& e) {
        cajero_.aviso(
            Icono::Error, QStringLiteral("Caja diaria"),
            QStringLiteral("Caja diaria sigue sin el movimiento del pago con referencia %1; vuelva a "
                           "reconsultarlo más tarde.\r\n")
                    .arg(referencia) +
                textoError(e));
        return;
    }
    if (hecho.isEmpty()) return;
    cajero_.detalle(sesion_.hora() + hecho);
    cajero_.aviso(Icono::Informacion, QStringLiteral("Caja diaria completada"), hecho);
}

ResultadoCobro ReconsultaServicio::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const Recibo& recibo = pedido.estado.recibo;
    // A payment whose outcome is unknown has no network reference to ask by:
    // the day's list of payments settles it.
    if (PagosPendientes::esDesconocido(recibo.texto(QStringLiteral("TIPO_TRANSACCION")),
                                       recibo.valor(QStringLiteral("COD_ERROR"))))
        return LiquidacionCobro(sesion_, cajero_).ejecutar(pedido);
    // Only a chosen "Pago" receipt goes on; otherwise reciboParaSegundoPaso tells the cashier why
    // not.
    if (!reciboParaSegundoPaso(recibo, QStringLiteral("Pago"), QStringLiteral("reconsultar"), cajero_))
        return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;

    // The service is taken from the list's service rather than the pedido's, so it matches the
    // receipt being re-queried.
    const bool electricidad = r.estado.servicioLista == PedidoCobro::Electricidad;
    const QString servicio = recibo.texto(QStringLiteral("COD_SERVICIO"));
    const QString referencia = recibo.texto(QStringLiteral("REFERENCIA"));
    const QString nombre = recibo.texto(QStringLiteral("NOMBRE"));
    const QString llavePago = recibo.texto(QStringLiteral("LLAVE_PAGO"));
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();

    try {
        const ZNQws_servicios::ReconsultaServicioSalida s =
            sesion_.HTTPRIO1_Servicios().ReconsultaServicio(servicio, referencia, seguridad);
        const LectorRespuestas& respuestas = sesion_.respuestas();
        const auto elemento = [&](const char* n) { return respuestas.valornodo(QLatin1StringView(n)); };
        const auto item = [&](const char* n) { return respuestas.valorNodoChild(QLatin1StringView(n)); };

        PanelCliente& panel = r.estado.panel;
        // On success the panel shows the receipt's name with the answer's key and amount.
        // Electricity formats the period before showing it, while the other service shows it raw.
        if (procedimientoExitoso(s.ErrorCodigo)) {
            panel.mostrarResultado(nombre, s.Llave,
                                   electricidad ? RetornaFechaPeriodoCS(item("periodo")) : item("periodo"),
                                   s.Monto, elemento("ErrorDesc"));
            cajero_.detalle(sesion_.hora() + elemento("ErrorDesc"));
        } else {
            panel.ordenagbDatosCliente(s.ErrorDesc, false);
        }

        // The name comes from the receipt; the key, amount, code and description come from the
        // answer.
        ValoresFila fila{
            {QStringLiteral("COD_SERVICIO"), servicio},
            {QStringLiteral("TIPO_LLAVE"), s.TipoLlave},
            {QStringLiteral("LLAVE"), s.Llave},
            {QStringLiteral("COD_ERROR"), s.ErrorCodigo},
            {QStringLiteral("ERROR_DESCRIPCION"), s.ErrorDesc},
            {QStringLiteral("NOMBRE"), nombre},
            {QStringLiteral("MONEDA"), elemento("Moneda")},
            {QStringLiteral("COMISION"), elemento("Comision")},
            {QStringLiteral("MONTO"), s.Monto},
            {QStringLiteral("FECHA_TRANSACCION"), sesion_.reloj().hoy()},
            {QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Reconsulta")},
        };
        // Electricity stores the network's reference and the raw period. The other service stores
        // the receipt's reference and a formatted period, and keeps the raw period in MES_COBRO.
        if (electricidad) {
            fila.emplace_back(QStringLiteral("REFERENCIA"), elemento("Referencia"));
            fila.emplace_back(QStringLiteral("LLAVE_PAGO"), llavePago);
            fila.emplace_back(QStringLiteral("PERIODO"), item("periodo"));
            fila.emplace_back(QStringLiteral("FECHA_VENCIMIENTO"),
                              RetornaFechaVenceCS(item("fechaVencimiento")));
        } else {
            fila.emplace_back(QStringLiteral("REFERENCIA"), referencia);
            fila.emplace_back(QStringLiteral("NUMERO"), s.Llave);
            fila.emplace_back(QStringLiteral("PERIODO"), RetornaFechaPeriodoCS(item("periodo")));
            fila.emplace_back(QStringLiteral("FECHA_VENCIMIENTO"), item("fechavencimiento"));
            fila.emplace_back(QStringLiteral("MES_COBRO"), item("periodo"));
        }
        agregarItemsDelPago(fila, respuestas, electricidad);
        anotarRecortes(sesion_, cajero_, agregarFilaServicio(datos, fila));
        // The ledger is touched only after the Reconsulta row is written, and only when the answer
        // was successful.
        if (procedimientoExitoso(s.ErrorCodigo)) completarCaja(recibo);
        terminarSegundoPaso(datos, r);
    } catch (const std::exception& e) {
        // Any throw from the call, the row write, completarCaja's own reporting or
        // terminarSegundoPaso ends here, and r is returned as far as it got.
        avisarFalla(sesion_, cajero_, textoError(e));
    }
    return r;
}
