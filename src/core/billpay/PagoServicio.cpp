#include "PagoServicio.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "SegundoPasoCobro.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

ResultadoCobro PagoServicio::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const ConjuntoDatos& lista = datos.TFiltraServicios;
    if (!reciboParaSegundoPaso(lista, QStringLiteral("CnsltPago"), QStringLiteral("pagar"), cajero_))
        return r;

    // The network knows this payment by the journal number of the query row.
    const QString referenciaEnviada = lista.texto(QStringLiteral("CONSECUTIVO_TRANSACCION"));
    if (r.estado.pagosEnviados.contains(referenciaEnviada)) {
        cajero_.aviso(
            Icono::Advertencia, QStringLiteral("Pago ya enviado"),
            QStringLiteral("Este recibo ya se envió a Red Ixó y el pago pudo haberse aplicado; no se "
                           "enviará de nuevo.\r\nVerifíquelo con una \"Reconsulta\" de la llave. Si no "
                           "aparece el pago, haga una \"Consulta\" de la llave: si el recibo ya no está "
                           "pendiente, el pago se aplicó; si lo está, cóbrelo con el recibo nuevo de "
                           "esa consulta."));
        return r;
    }
    if (!sesion_.puedeAsentarCaja(cajero_)) return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;

    const bool electricidad = r.estado.servicioLista == PedidoCobro::Electricidad;
    ZNQws_servicios::tipoInfoServicio2 info;
    info.Servicio = lista.texto(QStringLiteral("COD_SERVICIO"));
    info.TipoLlave = RetornaTipoLlave(lista.texto(QStringLiteral("TIPO_LLAVE")));
    info.Llave = lista.texto(QStringLiteral("LLAVE"));
    info.LlavePago = lista.texto(QStringLiteral("LLAVE_PAGO"));
    info.TotalPago = lista.texto(QStringLiteral("MONTO"));
    info.Referencia = referenciaEnviada;
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();
    const QString nombre = lista.texto(QStringLiteral("NOMBRE"));
    const QString periodoLista = lista.texto(QStringLiteral("PERIODO"));

    // From here the network may take the money: until it answers with a
    // refusal, the row counts as sent.
    r.estado.pagosEnviados.insert(referenciaEnviada);
    try {
        ZNQws_servicios::PagarServicioSalida s;
        try {
            s = sesion_.HTTPRIO1_Servicios().PagarServicio(info, seguridad);
        } catch (const ErrorRed& e) {
            if (!e.puedeHaberLlegado()) r.estado.pagosEnviados.remove(referenciaEnviada);
            throw;
        }
        const LectorRespuestas& respuestas = sesion_.respuestas();
        const auto elemento = [&](const char* n) { return respuestas.valornodo(QLatin1StringView(n)); };
        const auto item = [&](const char* n) { return respuestas.valorNodoChild(QLatin1StringView(n)); };

        // A code that is not a number leaves the outcome unknown: still sent.
        const bool exito = procedimientoExitoso(s.ErrorCodigo);
        PanelCliente& panel = r.estado.panel;
        if (exito) {
            panel.mostrarResultado(nombre, s.Llave, periodoLista, s.Monto, s.ErrorDesc);
            cajero_.detalle(sesion_.hora() + elemento("ErrorDesc"));
        } else {
            panel.ordenagbDatosCliente(s.ErrorDesc, false);
            r.estado.pagosEnviados.remove(referenciaEnviada);
        }

        ValoresFila fila{
            {QStringLiteral("COD_SERVICIO"), s.Servicio},
            {QStringLiteral("TIPO_LLAVE"), s.TipoLlave},
            {QStringLiteral("LLAVE"), s.Llave},
            {QStringLiteral("COD_ERROR"), s.ErrorCodigo},
            {QStringLiteral("ERROR_DESCRIPCION"), s.ErrorDesc},
            {QStringLiteral("LLAVE_PAGO"), info.LlavePago},
            {QStringLiteral("NOMBRE"), nombre},
            {QStringLiteral("MONEDA"), elemento("Moneda")},
            {QStringLiteral("MONTO"), s.Monto},
            {QStringLiteral("REFERENCIA"), electricidad ? elemento("Referencia") : s.Referencia},
            {QStringLiteral("COMISION"), elemento("Comision")},
            {QStringLiteral("FECHA_TRANSACCION"), sesion_.reloj().hoy()},
            {QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Pago")},
        };
        if (electricidad) {
            fila.emplace_back(QStringLiteral("PERIODO"), RetornaFechaPeriodoCS(item("periodo")));
            fila.emplace_back(QStringLiteral("FECHA_VENCIMIENTO"),
                              RetornaFechaVenceCS(item("fechaVencimiento")));
        } else {
            fila.emplace_back(QStringLiteral("NUMERO"), s.Llave);
            fila.emplace_back(QStringLiteral("PERIODO"), item("periodo"));
            fila.emplace_back(QStringLiteral("FECHA_VENCIMIENTO"), item("fechavencimiento"));
            // The month the bill is for, as the period item gives it.
            fila.emplace_back(QStringLiteral("MES_COBRO"), item("periodo"));
        }
        agregarItemsDelPago(fila, respuestas, electricidad);
        try {
            agregarFilaServicio(datos, fila);
        } catch (...) {
            if (!exito) throw;
            relanzarConContexto(
                QStringLiteral("El pago se realizó en Red Ixó (referencia %1), pero no se pudo "
                               "guardar en el historial de servicios ni registrar en caja "
                               "diaria. No lo cobre de nuevo.\r\n")
                    .arg(s.Referencia));
        }

        if (exito) {
            try {
                sesion_.caja().GuardaServPublicosCajaDiaria(codigoServicio(s.Servicio), s.Referencia,
                                                            leerMonto(s.Monto), s.Llave);
            } catch (...) {
                relanzarConContexto(
                    QStringLiteral("El pago se realizó en Red Ixó (referencia %1) y quedó en el "
                                   "historial de servicios, pero no se registró en caja diaria.\r\n")
                        .arg(s.Referencia));
            }
            try {
                imprimirComprobante(sesion_, s.Servicio, info.LlavePago, s.Referencia, electricidad, false);
            } catch (...) {
                relanzarConContexto(
                    QStringLiteral("El pago se realizó y quedó registrado en caja diaria, pero el "
                                   "comprobante no se pudo imprimir; puede reimprimirlo desde el "
                                   "Historial de Servicios.\r\n"));
            }
        }
        if (sesion_.terminal().abreCajon) AbreCajon(datos, sesion_.terminal());
        terminarSegundoPaso(datos, r);
    } catch (const std::exception& e) {
        avisarFalla(sesion_, cajero_, textoError(e));
        if (r.estado.pagosEnviados.contains(referenciaEnviada))
            cajero_.detalle(
                sesion_.hora() +
                QStringLiteral("El pago pudo haberse aplicado en Red Ixó: no envíe este recibo de "
                               "nuevo, verifíquelo con una Reconsulta."));
    }
    return r;
}
