/*
 * Runs the first step of a bill operation. It checks the key, then either asks the services
 * network about the key's bill and journals the answer (Consulta, Pago) or filters the journal for
 * the key's payments (Reversion, Reconsulta). ejecutar copies the incoming state into the result,
 * and the two helpers write the panel, the receipt list and the button into that copy. Whenever a
 * helper builds a new list, it also clears the chosen receipt and disables the button, so the
 * second step needs a fresh row click.
 */
#include "ProcesarCobro.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "ListaRecibos.h"
#include "PagosPendientes.h"
#include "common/Cajero.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

namespace {
// Shown by FiltraRecibo in mode 1, where only today's payments are searched. kSinPagos below is
// the mode 2 text, used when the key has no payment on any day.
const QString kSinPagosDeHoy =
    QStringLiteral("No se encontraron transacciones para reversar, que fueran realizadas el día de hoy.\r\n"
                   "Verifique el número ingresado, o la fecha de la transacción.");
const QString kSinPagos = QStringLiteral("No se encontraron pagos realizados con la llave ingresada.\r\n"
                                         "Verifique el número ingresado.");

// Maps the pedido's key-type index to the code sent to the network. For electricity, indexes 0, 1
// and 2 give "3", "4" and "5", and any other index, such as -1 or 3, gives an empty string. For
// the other service only index 0 has a code, "7"; every other index sends an empty type.
QString tipoLlaveEnviado(const PedidoCobro& p) {
    if (p.servicio == PedidoCobro::Electricidad) {
        static const QString kTipos[] = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
        return p.tipoLlave >= 0 && p.tipoLlave < 3 ? kTipos[p.tipoLlave] : QString();
    }
    return p.tipoLlave == 0 ? QStringLiteral("7") : QString();
}
} // namespace

ResultadoCobro ProcesarCobro::ejecutar(const PedidoCobro& pedido) {
    // The result starts as a copy of the incoming state, so any field that no branch below touches
    // comes back unchanged.
    ResultadoCobro r{pedido.estado};
    // Every way out resets the entry and lowers the mark, errors included.
    r.reiniciarEntrada = true;
    LectorRespuestas::MarcaOperacion marca(sesion_.respuestas());
    // This runs before any check, so even a request refused below returns with the panel set this
    // way.
    r.estado.panel.ordenagbDatosCliente(QStringLiteral("_"), true);

    // An empty key stops before any database or network work and asks for focus on the key field.
    if (pedido.llave.isEmpty()) {
        cajero_.aviso(
            Icono::Advertencia, QStringLiteral("Datos Incompletos"),
            QStringLiteral("Se requiere un número de teléfono, ó documento para ejecutar la transacción."));
        r.focoEnLlave = true;
        return r;
    }
    // Only electricity checks the key's length against its type. On a mismatch
    // validarLongitudTipoLlave shows its own message, and the step returns as it is.
    if (pedido.servicio == PedidoCobro::Electricidad &&
        !validarLongitudTipoLlave(pedido.tipoLlave, pedido.llave, cajero_))
        return r;

    // All four operations read or write the journal, so none of them runs without the database.
    if (!sesion_.baseDisponible(cajero_)) return r;

    switch (pedido.operacion) {
    case PedidoCobro::Consulta:
        // Mode 1 makes ConsultaServicio write a "Consulta" row, and mode 2 below makes it write a
        // "CnsltPago" row.
        ConsultaServicio(pedido, 1, r.estado);
        // A query leaves nothing in the log, whatever it met.
        cajero_.limpiarDetalle();
        break;
    case PedidoCobro::Pago:
        ConsultaServicio(pedido, 2, r.estado);
        // For Pago the button is shown whatever the query met.
        r.estado.boton.visible = true;
        break;
    case PedidoCobro::Reversion:
        if (FiltraRecibo(pedido, 1, r.estado)) {
            // Only the first payment listed is checked; the cashier may pick another.
            const QString referencia = sesion_.datos().TFiltraServicios.texto(QStringLiteral("REFERENCIA"));
            if (sesion_.caja().ExisteReciboEnCajaDiaria(referencia, cajero_)) {
                r.estado.boton.visible = true;
                r.estado.modoReversion = true;
            } else {
                // A payment the ledger does not hold cannot be undone there:
                // the button must not offer it.
                r.estado.boton.visible = false;
            }
        }
        break;
    case PedidoCobro::Reconsulta:
        // Unlike Reversion, the button is shown and reversal mode is cleared even when
        // FiltraRecibo found no payment.
        FiltraRecibo(pedido, 2, r.estado);
        r.estado.boton.visible = true;
        r.estado.modoReversion = false;
        break;
    default:
        break;
    }
    return r;
}

// Builds the request from the pedido: service "27" for electricity and "25" otherwise, plus the
// mapped key type and the key. Most of the answer is read back from the response tree rather than
// from the returned struct. The answer becomes one journal row, and the receipt list is then
// rebuilt.
void ProcesarCobro::ConsultaServicio(const PedidoCobro& pedido, int modo, EstadoCobro& estado) {
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return;
    // The probe lowers the mark on its way out; this answer belongs in the
    // services tree and is read from there.
    LectorRespuestas& respuestas = sesion_.respuestas();
    respuestas.setMarcaOperacionServicios(true);

    const bool electricidad = pedido.servicio == PedidoCobro::Electricidad;
    ZNQws_servicios::tipoInfoServicio info;
    info.Servicio = electricidad ? QStringLiteral("27") : QStringLiteral("25");
    info.TipoLlave = tipoLlaveEnviado(pedido);
    info.Llave = pedido.llave;
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();
    // The same text is used as the row's TIPO_TRANSACCION and passed to the list rebuild.
    const QString tipoTransaccion = modo == 1 ? QStringLiteral("Consulta") : QStringLiteral("CnsltPago");

    try {
        const ZNQws_servicios::ConsultarServicioSalida s =
            sesion_.HTTPRIO1_Servicios().ConsultarServicio(info, seguridad, QString());
        const auto elemento = [&](const char* nombre) {
            return respuestas.valornodo(QLatin1StringView(nombre));
        };
        const auto item = [&](const char* nombre) {
            return respuestas.valorNodoChild(QLatin1StringView(nombre));
        };

        PanelCliente& panel = estado.panel;
        // On success the panel is filled from the tree and the description goes to the detail log.
        // On failure the panel shows only the network's error text. Either way the row below is
        // written.
        if (procedimientoExitoso(s.ErrorCodigo)) {
            panel.aNombreDe = elemento("Nombre");
            panel.telDoc = s.Llave;
            panel.periodo = RetornaFechaPeriodoCS(item("periodo"));
            panel.monto = montoPanel(elemento("Monto"));
            panel.estado = elemento("ErrorDes");
            cajero_.detalle(sesion_.hora() + elemento("ErrorDes"));
        } else {
            panel.ordenagbDatosCliente(s.ErrorDes, false);
        }

        // Every answer, successful or not, becomes one row. The common columns come first and the
        // service-specific ones are appended below. The due-date node has a different name for
        // each service.
        ValoresFila fila{
            {QStringLiteral("COD_SERVICIO"), s.Servicio},
            {QStringLiteral("TIPO_LLAVE"), s.TipoLlave},
            {QStringLiteral("LLAVE"), s.Llave},
            {QStringLiteral("COD_ERROR"), s.ErrorCodigo},
            {QStringLiteral("ERROR_DESCRIPCION"), s.ErrorDes},
            {QStringLiteral("LLAVE_PAGO"), elemento("LlavePago")},
            {QStringLiteral("NOMBRE"), elemento("Nombre")},
            {QStringLiteral("NUMERO"), elemento("Numero")},
            {QStringLiteral("MONEDA"), elemento("Moneda")},
            {QStringLiteral("MONTO"), elemento("Monto")},
            {QStringLiteral("PERIODO"), RetornaFechaPeriodoCS(item("periodo"))},
            {QStringLiteral("FECHA_VENCIMIENTO"),
             RetornaFechaVenceCS(item(electricidad ? "fechaVencimiento" : "FechaVence"))},
            {QStringLiteral("FECHA_TRANSACCION"), sesion_.reloj().hoy()},
            {QStringLiteral("TIPO_TRANSACCION"), tipoTransaccion},
        };
        if (electricidad) {
            fila.emplace_back(QStringLiteral("FACTURA"), item("factura"));
            fila.emplace_back(QStringLiteral("TRAMITE"), item("tramite"));
        } else {
            fila.emplace_back(QStringLiteral("MES_COBRO"), item("MesCobro"));
            fila.emplace_back(QStringLiteral("NUMERO_RED"), item("numerored"));
            fila.emplace_back(QStringLiteral("CEDULA"), item("cedula"));
        }
        anotarRecortes(sesion_, cajero_, agregarFilaServicio(sesion_.datos(), fila));

        // The list is rebuilt from the answer's key and name, today's date and this step's
        // transaction type. The first flag is true for every service except electricity.
        ListaRecibos::deLaConsulta(sesion_.datos(), !electricidad, tipoTransaccion, s.Llave,
                                   elemento("Nombre"), sesion_.reloj().hoy());
        estado.servicioLista = pedido.servicio;
        // A new list: the button waits for a row of it to be clicked.
        estado.recibo = {};
        estado.boton.habilitado = false;
    } catch (const std::exception& e) {
        avisarFalla(sesion_, cajero_, textoError(e));
    }
}

// Refills TFiltraServicios and then reads only its current row. The list's service, the chosen
// receipt and the button are reset before the emptiness check, so a miss leaves no stale
// selection.
bool ProcesarCobro::FiltraRecibo(const PedidoCobro& pedido, int modo, EstadoCobro& estado) {
    TRDatos& datos = sesion_.datos();
    if (modo == 1)
        ListaRecibos::pagosDeHoy(datos, pedido.llave, sesion_.reloj().hoy());
    else
        ListaRecibos::ultimoPago(datos, pedido.llave);
    estado.servicioLista = pedido.servicio;
    estado.recibo = {};
    estado.boton.habilitado = false;

    const ConjuntoDatos& lista = datos.TFiltraServicios;
    // An empty NOMBRE on the current row is taken to mean that nothing matched the key.
    if (lista.texto(QStringLiteral("NOMBRE")).isEmpty()) {
        estado.panel.ordenagbDatosCliente(modo == 1 ? kSinPagosDeHoy : kSinPagos, false);
        return false;
    }
    QString monto;
    // The amount is formatted before any panel field is set, so an unreadable amount leaves the
    // panel as the step left it.
    try {
        monto = montoPanel(lista.texto(QStringLiteral("MONTO")));
    } catch (const std::exception& e) {
        // A stored amount that is not a number: told as a click on that row
        // would tell it, and the step still ends as every other does.
        avisarReciboIlegible(sesion_, cajero_, textoError(e));
        return false;
    }
    estado.panel.aNombreDe = lista.texto(QStringLiteral("NOMBRE"));
    estado.panel.telDoc = lista.texto(QStringLiteral("LLAVE"));
    estado.panel.periodo = lista.texto(QStringLiteral("PERIODO"));
    estado.panel.monto = monto;
    // Here the button is shown for every payment found; for Reversion, ejecutar then decides
    // whether it stays visible.
    estado.boton.visible = true;
    // Only the re-query view flags a newest payment whose outcome is unknown, and the hint points
    // to the button that settles it.
    if (modo == 2 && PagosPendientes::esDesconocido(lista.texto(QStringLiteral("TIPO_TRANSACCION")),
                                                    lista.valor(QStringLiteral("COD_ERROR")))) {
        estado.panel.estado =
            QStringLiteral("Pago con resultado desconocido: selecciónelo y presione \"Reconsultar\"");
        estado.panel.estadoVisible = true;
    }
    return true;
}
