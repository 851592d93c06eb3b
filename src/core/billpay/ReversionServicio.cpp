#include "ReversionServicio.h"

#include "DiarioServicios.h"
#include "FormatosCobro.h"
#include "SegundoPasoCobro.h"
#include "common/Cajero.h"
#include "common/FormatoRegional.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

ResultadoCobro ReversionServicio::ejecutar(const PedidoCobro& pedido) {
    ResultadoCobro r{pedido.estado};
    TRDatos& datos = sesion_.datos();
    const ConjuntoDatos& lista = datos.TFiltraServicios;
    if (!reciboParaSegundoPaso(lista, QStringLiteral("Pago"), QStringLiteral("revertir"), cajero_)) return r;
    if (!sesion_.puedeAsentarCaja(cajero_)) return r;
    if (!sesion_.validarConexion(Sesion::Servicio::Servicios, cajero_)) return r;

    const bool electricidad = r.estado.servicioLista == PedidoCobro::Electricidad;
    const auto pago = [&](const char* columna) { return lista.texto(QLatin1StringView(columna)); };
    ZNQws_servicios::tipoInfoServicio1 info;
    info.Llave = pago("LLAVE");
    info.Servicio = pago("COD_SERVICIO");
    info.Referencia = pago("REFERENCIA"); // the network's reference of the payment
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();

    // The reversal repeats the payment's data as stored.
    ValoresFila fila =
        copiaDeFila(lista, {"TIPO_LLAVE", "LLAVE", "LLAVE_PAGO", "REFERENCIA", "NOMBRE", "MONEDA", "MONTO",
                            "PERIODO", "FECHA_VENCIMIENTO", "NUMERO_RECIBO", "IMPUESTO", "COMISION",
                            "LECTURA_ACTUAL", "LECTURA_ANTERIOR", "CONFIRMACION"});
    const ValoresFila propias =
        electricidad
            ? copiaDeFila(lista, {"TRAMITE", "VALOR_SERVICIO", "NISE", "LOCALIZADOR", "CLIENTE_REDIXO",
                                  "FACTURA", "CONSUMO", "FECHA_DESDE", "FECHA_HASTA", "MEDIDOR",
                                  "MONTO_FACTURADO", "IMPUESTO_BOMBEROS", "FECHA_TRANSACCION"})
            : copiaDeFila(lista, {"NUMERO", "MES_COBRO", "CAJA", "TARIFA_BASICA", "EXCEDENTE",
                                  "INTERNACIONAL", "INTERURBANO", "CARGOS_FIJOS", "NUEVE_ONCE",
                                  "OTROS_CARGOS", "CELULAR_PLENO", "CELULAR_REDUCIDO", "MONTO_CREDITO",
                                  "MONTO_RETENCION_RENTA", "FECHA_LECTURA", "IMPULSOS"});
    fila.insert(fila.end(), propias.begin(), propias.end());
    if (!electricidad) {
        const QDate hoy = sesion_.reloj().hoy();
        fila.emplace_back(QStringLiteral("FECHA_REVERSION"), FormatoRegional::actual().fecha(hoy));
        fila.emplace_back(QStringLiteral("FECHA_TRANSACCION"), hoy);
    }
    fila.emplace_back(QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Reversion"));

    try {
        const ZNQws_servicios::ReversarServicioSalida s =
            sesion_.HTTPRIO1_Servicios().ReversarServicio(info, seguridad);
        const bool exito = procedimientoExitoso(s.ErrorCodigo);
        PanelCliente& panel = r.estado.panel;
        if (exito) {
            panel.mostrarResultado(pago("NOMBRE"), pago("LLAVE"), pago("PERIODO"), pago("MONTO"), s.ErrorDes);
            cajero_.detalle(sesion_.hora() + sesion_.respuestas().valornodo(QStringLiteral("ErrorDes")));
        } else {
            panel.ordenagbDatosCliente(s.ErrorDes, false);
        }

        fila.emplace_back(QStringLiteral("COD_SERVICIO"), s.Servicio);
        fila.emplace_back(QStringLiteral("COD_ERROR"), s.ErrorCodigo);
        fila.emplace_back(QStringLiteral("ERROR_DESCRIPCION"), s.ErrorDes);
        try {
            agregarFilaServicio(datos, fila);
        } catch (...) {
            if (!exito) throw;
            relanzarConContexto(
                QStringLiteral("La reversión se realizó en Red Ixó, pero no se pudo guardar en "
                               "el historial de servicios ni anular en caja diaria.\r\n"));
        }

        if (exito) {
            try {
                // The payment's entry carries the payment's key in its concept.
                sesion_.caja().ModificaRegistroEnCajaDiaria(codigoServicio(s.Servicio), pago("REFERENCIA"),
                                                            pago("LLAVE"));
            } catch (...) {
                relanzarConContexto(
                    QStringLiteral("La reversión se realizó en Red Ixó y quedó en el historial de "
                                   "servicios, pero el movimiento de caja diaria no se anuló.\r\n"));
            }
            try {
                imprimirComprobante(sesion_, s.Servicio, pago("LLAVE_PAGO"), pago("REFERENCIA"), electricidad,
                                    true);
            } catch (...) {
                relanzarConContexto(
                    QStringLiteral("La reversión se realizó y quedó anulada en caja diaria, pero "
                                   "el comprobante no se pudo imprimir; puede reimprimirlo desde "
                                   "el Historial de Servicios.\r\n"));
            }
        }
        if (sesion_.terminal().abreCajon) AbreCajon(datos, sesion_.terminal());
        terminarSegundoPaso(datos, r);
    } catch (const std::exception& e) {
        avisarFalla(sesion_, cajero_, textoError(e));
    }
    return r;
}
