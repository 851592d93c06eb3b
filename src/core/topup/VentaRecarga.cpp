#include "VentaRecarga.h"

#include "AsientoRecarga.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/FormatoRegional.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "net/ConexionRedIxo.h"
#include "print/Impresion.h"
#include "print/TicketRecarga.h"
#include "sesion/Sesion.h"

#include <optional>

namespace {
constexpr qlonglong kMontoMinimo = 100;
constexpr qlonglong kMontoMaximo = 25000;
constexpr qlonglong kEstadoExitosa = 2;
constexpr qlonglong kEstadoSinVerificar = 99;

const QString kTituloMonto = QStringLiteral("Error en el Monto de la Recarga");
const QString kTituloTelefono = QStringLiteral("Error en el número de telefono.");

// The amount box as a whole number of colones; nothing when it is not one.
std::optional<qlonglong> montoEntero(const QString& importe) {
    bool ok = false;
    const qlonglong n = importe.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

bool soloDigitos(const QString& texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The carrier's position in the list plus one; "0" for typed text that
// matches no carrier, which the network refuses.
int codigoServicio(int indice) {
    return indice >= 0 && indice <= 2 ? indice + 1 : 0;
}

QString nombreOperacion(int operacion) {
    switch (operacion) {
    case PedidoRecarga::Reconsulta:
        return QStringLiteral("Reconsulta");
    case PedidoRecarga::ConsultaSaldo:
        return QStringLiteral("Saldo");
    default:
        return QStringLiteral("Recarga");
    }
}
} // namespace

void VentaRecarga::LimpiomeDetalle() {
    cajero_.limpiarDetalle();
    cajero_.aspectoDetalle(Aspecto::Neutro);
}

bool VentaRecarga::Validardatos(const PedidoRecarga& p) {
    if (p.operacion == PedidoRecarga::Reconsulta) {
        if (!p.documento.isEmpty()) return true;
        cajero_.aviso(Icono::Advertencia, QStringLiteral("Atención"),
                      QStringLiteral("Debe ingresar un comprobante."));
        return false;
    }
    if (p.operacion != PedidoRecarga::Recarga) return true;

    const auto monto = montoEntero(p.importe);
    if (!monto) {
        cajero_.aviso(
            Icono::Advertencia, kTituloMonto,
            p.importe.trimmed().isEmpty()
                ? QStringLiteral("Falta el monto de la recarga: escriba los colones, sin decimales.")
                : QStringLiteral("\"%1\" no es un monto válido: escriba los colones como un número "
                                 "entero, sin decimales.")
                      .arg(p.importe));
        return false;
    }
    if (*monto < kMontoMinimo || *monto > kMontoMaximo) {
        cajero_.aviso(Icono::Advertencia, kTituloMonto,
                      QStringLiteral("El monto a recargar debe ser entre ¢100 y ¢25000 colones."));
        return false;
    }
    if (p.telefono.isEmpty()) {
        cajero_.aviso(Icono::Advertencia, kTituloTelefono,
                      QStringLiteral("Faltan datos para realizar la operación."));
        return false;
    }
    // The journal keeps the number as an integer: anything else could not be
    // recorded once the network had taken the money.
    const QString telefono = p.telefono.trimmed();
    bool cabe = false;
    telefono.toInt(&cabe);
    if (!soloDigitos(telefono) || !cabe) {
        cajero_.aviso(
            Icono::Advertencia, kTituloTelefono,
            QStringLiteral("El número de teléfono \"%1\" solo puede llevar dígitos.").arg(p.telefono));
        return false;
    }
    return true;
}

void VentaRecarga::RecargaFallida(ResultadoRecarga& r) {
    r.desenlace = ResultadoRecarga::Desenlace::Fallida;
    cajero_.aspectoDetalle(Aspecto::Fallo);
    cajero_.aviso(Icono::Advertencia, QStringLiteral("Recarga Fallida"),
                  QStringLiteral("Ocurrió un error a la hora de realizar la recarga!\r\n"
                                 "Revise las recargas anteriores para más detalles."));
    r.reiniciarFormulario = true;
}

qlonglong VentaRecarga::siguienteComprobante() {
    Consulta& q = sesion_.datos().Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(QStringLiteral("select GEN_ID(CONSECUTIVO_RECARGAS, 1) as NUMERO from RDB$DATABASE"));
    q.abrir();
    return q.entero(QStringLiteral("NUMERO"));
}

ResultadoRecarga VentaRecarga::ejecutar(const PedidoRecarga& p) {
    ResultadoRecarga r;
    const int op = p.operacion;
    if (op != PedidoRecarga::Recarga && op != PedidoRecarga::Reconsulta && op != PedidoRecarga::ConsultaSaldo)
        return r;
    const bool esRecarga = op == PedidoRecarga::Recarga;
    const FormatoRegional& formato = FormatoRegional::actual();

    LimpiomeDetalle();
    if (!Validardatos(p)) return r;
    // A top-up whose cash entry could not be written must not reach the network.
    if (esRecarga && !sesion_.puedeAsentarCaja(cajero_)) return r;

    // Drawn before the network is contacted: a top-up that stops later still
    // uses up its number.
    comprobante_ = esRecarga ? siguienteComprobante() : 0;

    r.vaciarResultados = true;
    LimpiomeDetalle();
    cajero_.detalle(sesion_.hora() + QStringLiteral("Verificando conexión"));
    if (!sesion_.validarConexion(Sesion::Servicio::Recargas, cajero_)) {
        r.desenlace = ResultadoRecarga::Desenlace::SinConexion;
        return r;
    }

    const Terminal& terminal = sesion_.terminal();
    ZNQws_recargas::tipoTransaccion t;
    t.Operacion = nombreOperacion(op);
    t.Servicio = QString::number(codigoServicio(p.servicio));
    t.Telefono = p.telefono;
    t.Vendedor = terminal.UsuarioLogueado;
    t.Documento = esRecarga                         ? QString::number(comprobante_)
                  : op == PedidoRecarga::Reconsulta ? p.documento
                                                    : QStringLiteral("0");
    t.Monto = esRecarga ? p.importe : QStringLiteral("0");
    t.Fecha = formato.fecha(sesion_.reloj().hoy());

    ZNQws_recargas::ProcesoGeneralSalida s;
    try {
        s = sesion_.HTTPRIO1_Recargas().ProcesoGeneral(sesion_.credenciales(), t);
    } catch (const ErrorRed& e) {
        if (esRecarga && e.puedeHaberLlegado())
            sinVerificar(p, r, e.texto());
        else
            sinRespuesta(r);
        return r;
    }

    r.fecha = formato.fecha(sesion_.reloj().hoy());
    r.telefono = s.Telefono;
    r.recibo = s.Recibo;
    r.serie = s.Serie;
    r.saldo = s.Saldo;
    r.comprobante = QString::number(comprobante_);
    cajero_.detalle(sesion_.hora() + sesion_.respuestas().valornodo(QStringLiteral("ErrorDes")));

    // A re-query is journalled on the day it was made, not the day the
    // network gives.
    QDateTime fechaAsiento;
    if (op == PedidoRecarga::Reconsulta) {
        r.estado = s.Fecha + QStringLiteral("  ") + s.RecargaEstado + QStringLiteral("- ") + s.RecargaDetalle;
        fechaAsiento = QDateTime(sesion_.reloj().hoy(), QTime(0, 0));
    } else if (op == PedidoRecarga::ConsultaSaldo) {
        r.documento = s.Saldo;
    }

    AsientoRecarga asiento;
    QString error;
    try {
        asiento = AsientoRecarga::desdeRespuesta(s, terminal.UsuarioLogueado, fechaAsiento, formato);
    } catch (const ErrorConversion& e) {
        error = e.texto();
    }
    if (error.isEmpty()) registrar(asiento, &error);
    if (!error.isEmpty()) {
        // The answer came back but cannot be kept: for a top-up the money may
        // have moved all the same.
        if (esRecarga)
            sinVerificar(p, r, error);
        else
            noRegistrada(r, error);
        return r;
    }

    if (!esRecarga) {
        r.desenlace = ResultadoRecarga::Desenlace::Consultada;
        return r;
    }
    if (asiento.RECARGA_ESTADO == kEstadoExitosa)
        exitosa(p, r);
    else
        RecargaFallida(r);
    return r;
}

bool VentaRecarga::registrar(const AsientoRecarga& asiento, QString* error) {
    try {
        asiento.registrar(sesion_.datos().TTransacciones);
        return true;
    } catch (const ErrorRedIxo& e) {
        *error = e.texto();
        return false;
    }
}

void VentaRecarga::sinRespuesta(ResultadoRecarga& r) {
    r.desenlace = ResultadoRecarga::Desenlace::SinConexion;
    cajero_.aviso(Icono::Ninguno, QString(), MensajeRevisarConexion());
    cajero_.detalle(sesion_.hora() +
                    QStringLiteral("Error de conexión, no se puede continuar con la operación"));
}

void VentaRecarga::sinVerificar(const PedidoRecarga& p, ResultadoRecarga& r, const QString& motivo) {
    const qlonglong monto = montoEntero(p.importe).value_or(0);
    const QDate hoy = sesion_.reloj().hoy();
    const QString usuario = sesion_.terminal().UsuarioLogueado;

    AsientoRecarga a;
    a.TIPO_TRANSACCION = QStringLiteral("Recarga");
    a.COD_SERVICIO = codigoServicio(p.servicio);
    a.TELEFONO = p.telefono.trimmed().toLongLong();
    a.MONTO = Dinero::desdeColones(monto);
    a.COD_VENDEDOR = usuario;
    a.COMPROBANTE = comprobante_;
    a.FECHA = QDateTime(hoy, QTime(0, 0));
    a.ERROR_DESCRIPCION = motivo;
    a.RECARGA_ESTADO = kEstadoSinVerificar;
    a.RECARGA_DETALLE = QStringLiteral("Sin verificar: reconsulte el comprobante antes de volver a vender");
    a.USUARIO_LOGUEADO = usuario;
    QString error;
    const bool guardada = registrar(a, &error);

    r.desenlace = ResultadoRecarga::Desenlace::SinVerificar;
    r.fecha = FormatoRegional::actual().fecha(hoy);
    r.comprobante = QString::number(comprobante_);
    r.estado = QStringLiteral("Sin Verificar");
    cajero_.aspectoDetalle(Aspecto::Fallo);
    cajero_.detalle(sesion_.hora() + motivo);
    cajero_.detalle(sesion_.hora() +
                    QStringLiteral("Recarga sin verificar, comprobante %1: reconsúltela antes "
                                   "de volver a vender")
                        .arg(comprobante_));
    QString texto =
        QStringLiteral("La red no confirmó la recarga del comprobante %1 (teléfono %2, ¢%3), pero "
                       "pudo haberla aplicado.\r\nNo la venda de nuevo: antes haga una "
                       "\"Reconsulta\" con el comprobante %1.")
            .arg(comprobante_)
            .arg(p.telefono)
            .arg(monto);
    if (!guardada)
        texto += QStringLiteral("\r\nTampoco se pudo guardar en el historial (%1): anote el comprobante %2.")
                     .arg(error)
                     .arg(comprobante_);
    cajero_.aviso(Icono::Advertencia, QStringLiteral("Recarga Sin Verificar"), texto);
}

void VentaRecarga::noRegistrada(ResultadoRecarga& r, const QString& motivo) {
    r.desenlace = ResultadoRecarga::Desenlace::NoRegistrada;
    cajero_.detalle(sesion_.hora() + QStringLiteral("La respuesta no se pudo registrar: ") + motivo);
    cajero_.aviso(Icono::Error, QStringLiteral("Respuesta no registrada"),
                  QStringLiteral("La respuesta de la red no se pudo guardar en el historial.\r\n") + motivo);
}

void VentaRecarga::exitosa(const PedidoRecarga& p, ResultadoRecarga& r) {
    r.desenlace = ResultadoRecarga::Desenlace::Exitosa;
    TRDatos& datos = sesion_.datos();
    const Terminal& terminal = sesion_.terminal();
    const qlonglong monto = montoEntero(p.importe).value_or(0);
    cajero_.aspectoDetalle(Aspecto::Exito);
    try {
        sesion_.caja().GuardarMovimientoCajaDiaria(monto, p.telefono, comprobante_);
    } catch (const ErrorRedIxo& e) {
        // The top-up is applied and journalled; the cashier must know the
        // drawer count will be short of it.
        cajero_.aviso(
            Icono::Error, QStringLiteral("Caja Diaria"),
            QStringLiteral("La recarga del comprobante %1 se aplicó, pero no se pudo registrar en caja "
                           "diaria:\r\n%2\r\nRegistre a mano el ingreso de ¢%3.")
                .arg(comprobante_)
                .arg(e.texto())
                .arg(monto));
    }

    if (cajero_.pregunta(QStringLiteral("Atención"), QStringLiteral("¿Desea imprimir el comprobante?"))) {
        const DatosTicketRecarga ticket{p.servicio,
                                        p.importe,
                                        p.telefono,
                                        comprobante_,
                                        terminal.UsuarioLogueado,
                                        sesion_.reloj().ahora()};
        if (terminal.EmiteTicket) {
            // A printer that fails ends the reaction here: no drawer, and the
            // form stays as it is.
            try {
                EmitirTicket(terminal.PuertoTicket, ticket, LeerAjustesTicket(datos.TConfig));
            } catch (const ErrorPuerto& e) {
                cajero_.aviso(Icono::Error, QStringLiteral("Error de impresión"), e.texto());
                return;
            }
            r.reiniciarFormulario = true;
        } else {
            sesion_.EmitirFacturaGrafica(ticket);
        }
    }
    if (terminal.abreCajon) {
        try {
            AbreCajon(datos, terminal);
        } catch (const ErrorPuerto& e) {
            cajero_.aviso(Icono::Error, QStringLiteral("Error de impresión"), e.texto());
        }
    }
}
