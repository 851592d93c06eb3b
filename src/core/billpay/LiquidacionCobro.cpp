/*
 * Settles a journal "Pago" row whose network outcome is unknown by matching it against the
 * network's list of that day's payments. The row's service, key, amount, period and date are read
 * once from the receipt. The list is filtered down to candidates, and their count decides: several
 * abort; one completes the row and books the ledger entry in one transaction; none leads to a
 * second query to see whether the bill is still pending. Each write path checks that the row is
 * still open, so two tills settling at once cannot both act. After a settlement, the bill's
 * details are filled in on a best-effort basis, then the panel, the log and the money-moved steps
 * follow.
 */
#include "LiquidacionCobro.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "PagosPendientes.h"
#include "PasoCobro.h"
#include "cobro/DineroMovido.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/FormatoRegional.h"
#include "data/Escritura.h"
#include "data/Sentencia.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "net/ConexionRedIxo.h"
#include "sesion/Sesion.h"

#include <vector>

namespace {
// This title is used on every message where the outcome stays unresolved or the settlement is
// refused.
const QString kTitulo = QStringLiteral("Pago con resultado desconocido");

// The journal row holds the period as the query showed it (MM/YYYY); the
// list gives it as the network writes it.
bool mismoPeriodo(const QString& deLaRed, const QString& delDiario) {
    // An empty period on either side cannot disagree, so it counts as a match. Example: the list's
    // "202403" matches the journal's "03/2024" through RetornaFechaPeriodoCS.
    if (deLaRed.isEmpty() || delDiario.isEmpty()) return true;
    return deLaRed == delDiario || RetornaFechaPeriodoCS(deLaRed) == delDiario;
}
} // namespace

ResultadoCobro LiquidacionCobro::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const Recibo& recibo = pedido.estado.recibo;
    const auto columna = [&](const char* c) { return recibo.texto(QLatin1StringView(c)); };
    // The row's key. Every update below targets it through :fila.
    const qlonglong fila = recibo.entero(QStringLiteral("CONSECUTIVO_TRANSACCION"));
    const QString servicio = columna("COD_SERVICIO");
    const QString llave = columna("LLAVE");
    const QString llavePago = columna("LLAVE_PAGO");
    const QString periodo = columna("PERIODO");
    const QDate fecha = recibo.fecha(QStringLiteral("FECHA_TRANSACCION"));
    // Read as an optional instead of through leerMonto, so an unreadable amount is reported as an
    // unreadable receipt instead of throwing out of ejecutar.
    const std::optional<Dinero> monto = Dinero::leer(columna("MONTO"));
    // Chooses the receipt form passed to agregarReciboDelPago and imprimirComprobante.
    const bool electricidad = r.estado.servicioLista == PedidoCobro::Electricidad;
    if (!monto) {
        avisarReciboIlegible(
            sesion_, cajero_,
            QStringLiteral("El monto \"%1\" del pago no es un importe.").arg(columna("MONTO")));
        return r;
    }
    // Both gates run before any network call, so a till that cannot book, or cannot reach the
    // network, changes nothing.
    if (!sesion_.puedeAsentarCaja(cajero_)) return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;
    // The credentials and the client are fetched once and reused for all three network calls
    // below.
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();
    ZNQws_servicios::ZARAROZUDAVOD& red = sesion_.HTTPRIO1_Servicios();

    // The network's payments of that day and service, confirmed ones only.
    std::vector<ZNQws_servicios::tipotransaccionResulta> candidatos;
    try {
        const ZNQws_servicios::TransaccionesServicioSalida t = red.TransaccionesServicio(
            servicio, QStringLiteral("S"), FormatoRegional::actual().fecha(fecha), seguridad);
        // A non-integer error code throws ErrorConversion, which the catch below reports like a
        // failed call.
        if (!procedimientoExitoso(t.ErrorCodigo)) {
            cajero_.aviso(Icono::Advertencia, kTitulo,
                          QStringLiteral("Red Ixó no dio la lista de pagos del día (%1). No se cambió nada; "
                                         "intente de nuevo más tarde.")
                              .arg(t.ErrorDes));
            return r;
        }
        if (t.transacciones)
            for (const auto& e : t.transacciones->transaccionResulta) {
                // Each test drops an entry: state R in any case, a different service (an entry
                // with no service is kept), another key or an empty reference, a different amount,
                // a different period, or a reference already applied by another "Pago" row. An
                // unreadable total gives an empty optional, which never equals the known amount.
                if (e.estado.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0) continue;
                if (!e.servicio.isEmpty() && e.servicio != servicio) continue;
                if (e.llave != llave || e.referencia.isEmpty()) continue;
                if (Dinero::leer(e.total) != monto) continue;
                if (!mismoPeriodo(e.periodo, periodo)) continue;
                // This check keeps a payment already tied to another journal row, with the same
                // key and amount, from being claimed a second time.
                if (PagosPendientes::filaAplicada(datos.Query_Lee, QStringLiteral("Pago"), servicio, e.referencia))
                    continue;
                candidatos.push_back(e);
            }
    } catch (const std::exception& e) {
        avisarFalla(
            sesion_, cajero_,
            QStringLiteral("No se pudo consultar la lista de pagos de Red Ixó; no se cambió nada.\r\n") +
                textoError(e));
        return r;
    }

    // With several matching payments, none can be tied to this row, so nothing is written.
    if (candidatos.size() > 1) {
        cajero_.aviso(
            Icono::Advertencia, kTitulo,
            QStringLiteral("La lista de Red Ixó tiene %1 pagos de la llave %2 por ¢%3 ese día; no se "
                           "puede saber cuál es este. No se cambió nada: comuníquese con soporte de "
                           "Red Ixó al 2290-4417.")
                .arg(candidatos.size())
                .arg(llave, monto->formatear()));
        return r;
    }
    if (candidatos.empty()) {
        // Not in the list: still pending at the network means never applied.
        bool pendiente = false;
        try {
            ZNQws_servicios::tipoInfoServicio info;
            info.Servicio = servicio;
            info.TipoLlave = columna("TIPO_LLAVE");
            info.Llave = llave;
            const ZNQws_servicios::ConsultarServicioSalida c =
                red.ConsultarServicio(info, seguridad, QString());
            // Each nested pointer is checked, and any missing level leaves pendiente false. Each
            // pending receipt's LlavePago is compared with the row's LLAVE_PAGO.
            if (c.infoServicios && c.infoServicios->ServicioConsultado &&
                c.infoServicios->ServicioConsultado->Recibos)
                for (const auto& recibo : c.infoServicios->ServicioConsultado->Recibos->Recibo)
                    pendiente = pendiente || recibo.LlavePago == llavePago;
        } catch (const std::exception& e) {
            avisarFalla(sesion_, cajero_,
                        QStringLiteral("No se pudo consultar el recibo en Red Ixó; no se cambió nada.\r\n") +
                            textoError(e));
            return r;
        }
        // Absent from the list yet no longer pending is contradictory, so the row is left open for
        // support to resolve.
        if (!pendiente) {
            cajero_.aviso(
                Icono::Advertencia, kTitulo,
                QStringLiteral("El pago no aparece en la lista de Red Ixó, pero el recibo %1 ya no está "
                               "pendiente. No se cambió nada: comuníquese con soporte de Red Ixó al "
                               "2290-4417.")
                    .arg(llavePago));
            return r;
        }
        try {
            Escritura escritura(datos.TGraba);
            // The `COD_ERROR is null` condition turns this update into a no-op when another till
            // has already settled the row; n is then 0. Committing a zero-row update writes
            // nothing.
            const qint64 n =
                Sentencia(datos.TGraba,
                          QStringLiteral("update SERVICIOS_REDIXO set COD_ERROR = :codigo, "
                                         "ERROR_DESCRIPCION = :descripcion where "
                                         "CONSECUTIVO_TRANSACCION = :fila and COD_ERROR is null"))
                    .ejecutar(
                        {{QStringLiteral("CODIGO"), PagosPendientes::kNoAplicado},
                         {QStringLiteral("DESCRIPCION"),
                          QStringLiteral("No aplicado: no está en la lista de Red Ixó y el recibo sigue "
                                         "pendiente (verificado el %1)")
                              .arg(FormatoRegional::actual().fechaHora(sesion_.reloj().ahora()))},
                         {QStringLiteral("FILA"), fila}});
            escritura.confirmar();
            if (n == 0) {
                cajero_.aviso(Icono::Informacion, kTitulo,
                              QStringLiteral("Otra caja ya verificó este pago; haga una nueva Reconsulta."));
                return r;
            }
        } catch (const ErrorBaseDatos& e) {
            // conflictoBloqueo separates a lock held by another till, which calls for a retry,
            // from any other database error.
            cajero_.aviso(
                Icono::Error, kTitulo,
                e.conflictoBloqueo()
                    ? QStringLiteral("Otra caja está verificando este pago en este momento; vuelva a "
                                     "intentarlo en unos segundos.")
                    : QStringLiteral("No se pudo anotar el resultado; no se cambió nada.\r\n") + e.texto());
            return r;
        }
        // No ledger entry is booked on this path, so the bill can be paid again through a fresh
        // query.
        r.estado.panel.ordenagbDatosCliente(QStringLiteral("Pago no aplicado: el recibo sigue pendiente"),
                                            false);
        cajero_.aspectoDetalle(Aspecto::Fallo);
        cajero_.detalle(
            sesion_.hora() +
            QStringLiteral("El pago del recibo %1 no se aplicó en Red Ixó; no se cobra.").arg(llavePago));
        cajero_.aviso(
            Icono::Advertencia, QStringLiteral("Pago no aplicado"),
            QStringLiteral("Red Ixó no registró el pago del recibo %1 (¢%2) y el recibo sigue "
                           "pendiente.\r\nNo lo cobre; puede pagarlo de nuevo con una consulta nueva.")
                .arg(llavePago, monto->formatear()));
        terminarSegundoPaso(datos, r);
        return r;
    }

    // Found: completed and booked in one transaction, on a locked row.
    const auto& pago = candidatos.front();
    bool yaAsentado = false;
    try {
        Escritura escritura(datos.TGraba);
        // bloquearAbierta locks the row inside this transaction. A false result means the row is
        // no longer open, so the transaction is rolled back and nothing is booked.
        if (!PagosPendientes::bloquearAbierta(datos, fila)) {
            escritura.revertir();
            cajero_.aviso(Icono::Informacion, kTitulo,
                          QStringLiteral("Otra caja ya verificó este pago; haga una nueva Reconsulta."));
            return r;
        }
        Sentencia(datos.TGraba,
                  QStringLiteral(
                      "update SERVICIOS_REDIXO set COD_ERROR = '00', REFERENCIA = :referencia, COMISION = "
                      ":comision, ERROR_DESCRIPCION = :descripcion where CONSECUTIVO_TRANSACCION = :fila"))
            .ejecutar({{QStringLiteral("REFERENCIA"), pago.referencia.left(100)},
                       {QStringLiteral("COMISION"),
                        pago.comision.isEmpty() ? QVariant() : QVariant(pago.comision.left(30))},
                       {QStringLiteral("DESCRIPCION"),
                        QStringLiteral("Pago aplicado según la lista de Red Ixó (%1)")
                            .arg(pago.fechaHora)
                            .left(255)},
                       {QStringLiteral("FILA"), fila}});
        // The ledger check runs in the same transaction as the locked update, so a reference
        // already booked is not booked again. yaAsentado also picks the log text and decides
        // whether the drawer opens.
        yaAsentado = sesion_.caja().tienePago(pago.referencia);
        if (!yaAsentado)
            sesion_.caja().GuardaServPublicosCajaDiaria(codigoServicio(servicio), pago.referencia, *monto,
                                                        llave);
        escritura.confirmar();
    } catch (const std::exception& e) {
        // Any error lands here, including one from codigoServicio or the ledger calls. Only a lock
        // conflict gets the retry text; every other error tells the cashier the network applied
        // the payment under that reference.
        const auto* bd = dynamic_cast<const ErrorBaseDatos*>(&e);
        cajero_.aviso(
            Icono::Error, kTitulo,
            bd && bd->conflictoBloqueo()
                ? QStringLiteral("Otra caja está verificando este pago en este momento; vuelva a "
                                 "intentarlo en unos segundos.")
                : QStringLiteral("El pago se aplicó en Red Ixó (referencia %1), pero no se pudo registrar; "
                                 "no se cambió nada. Vuelva a reconsultarlo.\r\n")
                          .arg(pago.referencia) +
                      textoError(e));
        return r;
    }

    // The bill's details as the network keeps them, so the row and its
    // receipt read as a payment's; without them the booking stands.
    try {
        // This call runs after the commit, so a failure here only adds a detail log line and the
        // booking stands.
        const ZNQws_servicios::ReconsultaServicioSalida rc =
            red.ReconsultaServicio(servicio, pago.referencia, seguridad);
        if (procedimientoExitoso(rc.ErrorCodigo)) {
            const LectorRespuestas& respuestas = sesion_.respuestas();
            ValoresFila valores{
                {QStringLiteral("TIPO_LLAVE"), rc.TipoLlave.isEmpty() ? columna("TIPO_LLAVE") : rc.TipoLlave},
                {QStringLiteral("MONEDA"), respuestas.valornodo(QStringLiteral("Moneda"))},
                {QStringLiteral("COMISION"), respuestas.valornodo(QStringLiteral("Comision"))},
            };
            agregarReciboDelPago(valores, respuestas, electricidad, rc.Llave.isEmpty() ? llave : rc.Llave);
            // completar returns the texts it had to cut, and each one is logged in full.
            anotarRecortes(sesion_, cajero_, PagosPendientes::completar(sesion_, fila, valores));
        }
    } catch (const std::exception& e) {
        cajero_.detalle(sesion_.hora() + QStringLiteral("Los datos del recibo no se pudieron completar: ") +
                        textoError(e));
    }

    r.estado.panel.mostrarResultado(columna("NOMBRE"), llave, periodo, monto->formatear(),
                                    QStringLiteral("Pago aplicado"));
    cajero_.aspectoDetalle(Aspecto::Exito);
    cajero_.detalle(sesion_.hora() +
                    (yaAsentado
                         ? QStringLiteral("Pago del recibo %1 aplicado (referencia %2); ya estaba en caja "
                                          "diaria.")
                         : QStringLiteral("Pago del recibo %1 aplicado (referencia %2): registrado en caja "
                                          "diaria."))
                        .arg(llavePago, pago.referencia));
    DineroMovido pasos;
    pasos.comprobante = [&] {
        if (!cajero_.pregunta(QStringLiteral("Atención"), QStringLiteral("¿Desea imprimir el comprobante?")))
            return;
        imprimirComprobante(sesion_, servicio, llavePago, pago.referencia, electricidad, false);
    };
    pasos.reimpresion = QStringLiteral("Puede reimprimirlo desde el Historial de Servicios.");
    // The drawer opens only when this run booked the entry and the terminal is set to open it. An
    // entry already in the ledger does not open it.
    pasos.abrirCajon = !yaAsentado && sesion_.terminal().abreCajon;
    registrarDineroMovido(sesion_, cajero_, pasos);
    terminarSegundoPaso(datos, r);
    return r;
}
