#include "ReconsultaServicio.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "LiquidacionCobro.h"
#include "PagosPendientes.h"
#include "PasoCobro.h"
#include "common/Cajero.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

ResultadoCobro ReconsultaServicio::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const Recibo& recibo = pedido.estado.recibo;
    // A payment whose outcome is unknown has no network reference to ask by:
    // the day's list of payments settles it.
    if (PagosPendientes::esDesconocido(recibo.texto(QStringLiteral("TIPO_TRANSACCION")),
                                       recibo.valor(QStringLiteral("COD_ERROR"))))
        return LiquidacionCobro(sesion_, cajero_).ejecutar(pedido);
    if (!reciboParaSegundoPaso(recibo, QStringLiteral("Pago"), QStringLiteral("reconsultar"), cajero_))
        return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;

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
        if (procedimientoExitoso(s.ErrorCodigo)) {
            panel.mostrarResultado(nombre, s.Llave,
                                   electricidad ? RetornaFechaPeriodoCS(item("periodo")) : item("periodo"),
                                   s.Monto, elemento("ErrorDesc"));
            cajero_.detalle(sesion_.hora() + elemento("ErrorDesc"));
        } else {
            panel.ordenagbDatosCliente(s.ErrorDesc, false);
        }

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
        terminarSegundoPaso(datos, r);
    } catch (const std::exception& e) {
        avisarFalla(sesion_, cajero_, textoError(e));
    }
    return r;
}
