/*
 * Settles a reversal whose network outcome is unknown for the journal row `fila`, using the
 * network's list of that day's payments with reversed ones included. The state listed for the
 * row's reference decides. R: the row gets code 00 and the ledger entry is annulled. A: the row is
 * marked not applied. Any other state, or no entry at all, changes nothing. The write happens on
 * the locked row in a single transaction. After that, the row is filled in as a reversal's on a
 * best-effort basis and the money-moved steps run.
 */
#include "LiquidacionReversion.h"

#include "FormatosCobro.h"
#include "PagosPendientes.h"
#include "PasoCobro.h"
#include "DiarioServicios.h"
#include "cobro/DineroMovido.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/FormatoRegional.h"
#include "data/Escritura.h"
#include "data/Sentencia.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "sesion/Sesion.h"

#include <optional>

namespace {
const QString kTitulo = QStringLiteral("Reversión con resultado desconocido");
const QString kSoporte = QStringLiteral("comuníquese con soporte de Red Ixó al 2290-4417.");
} // namespace

ResultadoCobro LiquidacionReversion::ejecutar(const PedidoCobro& pedido, qlonglong fila) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const Recibo& recibo = pedido.estado.recibo;
    // Every value comes from the receipt row as text. The amount is shown exactly as stored,
    // without being parsed.
    const auto pago = [&](const char* c) { return recibo.texto(QLatin1StringView(c)); };
    const QString servicio = pago("COD_SERVICIO");
    const QString referencia = pago("REFERENCIA");
    const QString llave = pago("LLAVE");
    const QString monto = pago("MONTO");
    const bool electricidad = r.estado.servicioLista == PedidoCobro::Electricidad;
    QDate dia;
    try {
        // Read inside a try because a bad date throws here. It is reported as an unreadable
        // receipt before any gate or network call.
        dia = recibo.fecha(QStringLiteral("FECHA_TRANSACCION"));
    } catch (const std::exception& e) {
        avisarReciboIlegible(sesion_, cajero_, textoError(e));
        return r;
    }
    if (!sesion_.puedeAsentarCaja(cajero_)) return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;

    // The payment as the network's list of that day shows it, reversed ones included.
    std::optional<QString> estado;
    try {
        const ZNQws_servicios::TransaccionesServicioSalida t =
            sesion_.HTTPRIO1_Servicios().TransaccionesServicio(
                servicio, QStringLiteral("N"), FormatoRegional::actual().fecha(dia), sesion_.credenciales());
        if (!procedimientoExitoso(t.ErrorCodigo)) {
            cajero_.aviso(Icono::Advertencia, kTitulo,
                          QStringLiteral("Red Ixó no dio la lista de pagos del día (%1). No se cambió nada; "
                                         "vuelva a intentarlo más tarde.")
                              .arg(t.ErrorDes.isEmpty() ? t.ErrorCodigo : t.ErrorDes));
            return r;
        }
        if (t.transacciones)
            for (const auto& p : t.transacciones->transaccionResulta)
                if (p.referencia == referencia) estado = p.estado.trimmed().toUpper();
    } catch (const std::exception& e) {
        avisarFalla(
            sesion_, cajero_,
            QStringLiteral("No se pudo consultar la lista de pagos de Red Ixó; no se cambió nada.\r\n") +
                textoError(e));
        return r;
    }
    // No entry, or a state other than R or A, leaves the row open for support to resolve.
    if (!estado || (*estado != QLatin1String("R") && *estado != QLatin1String("A"))) {
        cajero_.aviso(
            Icono::Advertencia, kTitulo,
            QStringLiteral("El pago con referencia %1 no aparece como aplicado ni como revertido en "
                           "la lista de Red Ixó de ese día. No se cambió nada: ")
                    .arg(referencia) +
                kSoporte);
        return r;
    }
    // A single timestamp serves both descriptions, taken after the list has answered.
    const QString ahora = FormatoRegional::actual().fechaHora(sesion_.reloj().ahora());
    const bool aplicada = *estado == QLatin1String("R");

    // The row is settled and, when applied, the ledger entry annulled in one
    // transaction on the locked row: another till settling it at the same
    // moment waits for this one and then finds nothing left to do.
    try {
        Escritura escritura(datos.TGraba);
        // A false result means the row is no longer open because another till settled it, so the
        // transaction is rolled back and the run stops.
        if (!PagosPendientes::bloquearAbierta(datos, fila)) {
            escritura.revertir();
            cajero_.aviso(
                Icono::Informacion, kTitulo,
                QStringLiteral("Otra caja ya verificó esta reversión; haga una nueva consulta."));
            return r;
        }
        Sentencia(datos.TGraba,
                  QStringLiteral("update SERVICIOS_REDIXO set COD_ERROR = :codigo, ERROR_DESCRIPCION = "
                                 ":descripcion where CONSECUTIVO_TRANSACCION = :fila"))
            .ejecutar(
                {{QStringLiteral("CODIGO"), aplicada ? QStringLiteral("00") : PagosPendientes::kNoAplicado},
                 {QStringLiteral("DESCRIPCION"),
                  (aplicada ? QStringLiteral("Reversión aplicada según la lista de Red Ixó (verificado "
                                             "el %1)")
                            : QStringLiteral("No aplicada: el pago sigue vigente en la lista de Red Ixó "
                                             "(verificado el %1)"))
                      .arg(ahora)
                      .left(255)},
                 {QStringLiteral("FILA"), fila}});
        // Only an applied reversal touches the ledger, inside the same transaction as the row
        // update.
        if (aplicada)
            sesion_.caja().ModificaRegistroEnCajaDiaria(codigoServicio(servicio), referencia, llave);
        escritura.confirmar();
    } catch (const std::exception& e) {
        const auto* bd = dynamic_cast<const ErrorBaseDatos*>(&e);
        // Only a lock conflict gets the retry text. Any other error, including one from
        // codigoServicio or the ledger call, shows the error's own text.
        cajero_.aviso(
            Icono::Error, kTitulo,
            bd && bd->conflictoBloqueo()
                ? QStringLiteral("Otra caja está verificando esta reversión en este momento; vuelva "
                                 "a intentarlo en unos segundos.")
                : QStringLiteral("No se pudo anotar el resultado; no se cambió nada.\r\n") + textoError(e));
        return r;
    }

    // For a reversal that was not applied, no money is returned and the ledger was left untouched.
    if (!aplicada) {
        r.estado.panel.ordenagbDatosCliente(QStringLiteral("Reversión no aplicada: el pago sigue vigente"),
                                            false);
        cajero_.aspectoDetalle(Aspecto::Fallo);
        cajero_.detalle(sesion_.hora() +
                        QStringLiteral("La reversión del pago con referencia %1 no se aplicó en Red Ixó.")
                            .arg(referencia));
        cajero_.aviso(Icono::Advertencia, QStringLiteral("Reversión no aplicada"),
                      QStringLiteral("Red Ixó no aplicó la reversión del pago con referencia %1: el pago "
                                     "sigue vigente y caja diaria no cambió.\r\nNo devuelva el dinero; puede "
                                     "revertirlo de nuevo.")
                          .arg(referencia));
        terminarSegundoPaso(datos, r);
        return r;
    }

    // The row reads as a reversal's for its receipt; without it the annulment stands.
    try {
        // Runs after the commit, so a failure here only adds a detail line.
        anotarRecortes(sesion_, cajero_,
                       PagosPendientes::completar(
                           sesion_, fila, filaDeReversion(recibo, electricidad, sesion_.reloj().hoy())));
    } catch (const std::exception& e) {
        cajero_.detalle(sesion_.hora() +
                        QStringLiteral("Los datos de la reversión no se pudieron completar: ") +
                        textoError(e));
    }
    // The stored amount text goes to the panel and the message as it is, without formatting.
    r.estado.panel.mostrarResultado(pago("NOMBRE"), llave, pago("PERIODO"), monto,
                                    QStringLiteral("Reversión aplicada"));
    cajero_.aspectoDetalle(Aspecto::Exito);
    cajero_.detalle(sesion_.hora() +
                    QStringLiteral("Reversión del pago con referencia %1 aplicada: anulado en caja diaria.")
                        .arg(referencia));
    cajero_.aviso(Icono::Informacion, QStringLiteral("Reversión aplicada"),
                  QStringLiteral("Red Ixó aplicó la reversión del pago con referencia %1: devuelva ¢%2 al "
                                 "cliente. El movimiento quedó anulado en caja diaria.")
                      .arg(referencia, monto));
    DineroMovido pasos;
    pasos.comprobante = [&] {
        if (!cajero_.pregunta(QStringLiteral("Atención"), QStringLiteral("¿Desea imprimir el comprobante?")))
            return;
        imprimirComprobante(sesion_, servicio, pago("LLAVE_PAGO"), referencia, electricidad, true);
    };
    pasos.reimpresion = QStringLiteral("Puede reimprimirlo desde el Historial de Servicios.");
    // Unlike the payment settlement, the drawer opens whenever the terminal allows it, because
    // this path tells the cashier to return money.
    pasos.abrirCajon = sesion_.terminal().abreCajon;
    registrarDineroMovido(sesion_, cajero_, pasos);
    terminarSegundoPaso(datos, r);
    return r;
}
