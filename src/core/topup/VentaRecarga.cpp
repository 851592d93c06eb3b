/*
 * Runs one cashier request against the top-up network service and settles what it means for the
 * money. ejecutar drives the path: validar checks the form, a top-up draws its voucher and writes
 * an unverified row ahead (anotarEnvio), one ProcesoGeneral goes out, and asentarDiario journals
 * the answer in place of the row written ahead. The answer's state picks the exit. exitosa books
 * the cash, offers the ticket and opens the drawer through registrarDineroMovido, while
 * sinVerificar, RecargaFallida, sinRespuesta and noRegistrada tell the other cases. comprobante_
 * and anotada_ carry the current top-up between these steps. A re-query's answer then goes to
 * reconsultada, which settles an earlier unverified row through LiquidacionRecarga.
 */
#include "VentaRecarga.h"

#include "AsientoRecarga.h"
#include "FacturaGrafica.h"
#include "LiquidacionRecarga.h"
#include "cobro/DineroMovido.h"
#include "common/Cajero.h"
#include "common/Codigos.h"
#include "common/Errores.h"
#include "common/FormatoRegional.h"
#include "common/Parada.h"
#include "data/Escritura.h"
#include "data/Sentencia.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "net/ConexionRedIxo.h"
#include "print/Impresion.h"
#include "print/TicketRecarga.h"
#include "sesion/Sesion.h"

#include <optional>

namespace {
// Both bounds are inclusive: 100 and 25000 pass, 99 and 25001 are refused with the range message.
constexpr qlonglong kMontoMinimo = 100;
constexpr qlonglong kMontoMaximo = 25000;
// State 2 is the network's applied top-up; 99 is what this code writes for a top-up whose outcome
// is not known.
constexpr qlonglong kEstadoExitosa = 2;
constexpr qlonglong kEstadoSinVerificar = 99;

const QString kTituloMonto = QStringLiteral("Error en el Monto de la Recarga");
const QString kTituloTelefono = QStringLiteral("Error en el número de telefono.");

// The amount box as a whole number of colones ("+1000" and "01000" read as
// 1000); nothing when it is not one.
std::optional<qlonglong> montoEntero(const QString& importe) {
    bool ok = false;
    // toLongLong accepts a sign and leading zeros but no separators, so "10.5" and "1 000" give
    // nothing. "-50" parses here and is refused by the range check.
    const qlonglong n = importe.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Another till holds the voucher's row while it settles it.
void avisarOtraCaja(Cajero& cajero, qlonglong comprobante) {
    cajero.aviso(Icono::Advertencia, QStringLiteral("Reconsulta"),
                 QStringLiteral("Otra caja está registrando la recarga del comprobante %1 en este momento. "
                                "Vuelva a reconsultarla en unos segundos.")
                     .arg(comprobante));
}

// Amounts in the cashier's messages, with the colón sign in front of Dinero's own formatting.
QString colones(Dinero monto) {
    return QStringLiteral("¢") + monto.formatear();
}

// A state as the network wrote it; nothing when the text is not a number.
std::optional<qlonglong> estadoLeido(const QString& texto) {
    bool ok = false;
    // Empty text reads as state 0, not as unreadable. Text of only spaces is not empty, so it
    // trims to "" and gives nothing, and "2a" also gives nothing. This is why the caller checks
    // for a blank state separately.
    const qlonglong n = (texto.isEmpty() ? QStringLiteral("0") : texto).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// ASCII digits only. This refuses a leading "+" or "-" that toInt would accept, and any space
// inside the number.
bool soloDigitos(const QString& texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The text sent in the request's Operacion field. ejecutar has already dropped any operation other
// than the three, so the default only ever serves a top-up.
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

std::optional<RecargaValida> VentaRecarga::validar(const PedidoRecarga& p) {
    // A re-query needs only some voucher text; its form is not checked here. reconsultada later
    // ignores a voucher that is not a positive number.
    if (p.operacion == PedidoRecarga::Reconsulta) {
        if (!p.documento.isEmpty()) return RecargaValida{};
        cajero_.aviso(Icono::Advertencia, QStringLiteral("Atención"),
                      QStringLiteral("Debe ingresar un comprobante."));
        return std::nullopt;
    }
    // A balance query carries no form values, so it passes with an empty RecargaValida.
    if (p.operacion != PedidoRecarga::Recarga) return RecargaValida{};

    const auto monto = montoEntero(p.importe);
    if (!monto) {
        // A blank box and unreadable text get different messages.
        cajero_.aviso(
            Icono::Advertencia, kTituloMonto,
            p.importe.trimmed().isEmpty()
                ? QStringLiteral("Falta el monto de la recarga: escriba los colones, sin decimales.")
                : QStringLiteral("\"%1\" no es un monto válido: escriba los colones como un número "
                                 "entero, sin decimales.")
                      .arg(p.importe));
        return std::nullopt;
    }
    if (*monto < kMontoMinimo || *monto > kMontoMaximo) {
        cajero_.aviso(Icono::Advertencia, kTituloMonto,
                      QStringLiteral("El monto a recargar debe ser entre ¢100 y ¢25000 colones."));
        return std::nullopt;
    }
    // Checked before trimming: a phone of only spaces passes here and is refused by the digit
    // check below.
    if (p.telefono.isEmpty()) {
        cajero_.aviso(Icono::Advertencia, kTituloTelefono,
                      QStringLiteral("Faltan datos para realizar la operación."));
        return std::nullopt;
    }
    // The journal keeps the number as an integer: anything else could not be
    // recorded once the network had taken the money.
    const QString telefono = p.telefono.trimmed();
    bool cabe = false;
    // cabe is false past int's range (e.g. "99999999999"). numero == 0 refuses "0" and "0000".
    // Going through the integer drops leading zeros, so "08888888" becomes "8888888" everywhere
    // after.
    const int numero = telefono.toInt(&cabe);
    if (!soloDigitos(telefono) || !cabe || numero == 0) {
        cajero_.aviso(
            Icono::Advertencia, kTituloTelefono,
            QStringLiteral("El número de teléfono \"%1\" solo puede llevar dígitos.").arg(p.telefono));
        return std::nullopt;
    }
    // These are the only values sent, journalled, booked and printed for this top-up from here on.
    return RecargaValida{Dinero::desdeColones(*monto), QString::number(numero),
                         Codigos::codigoOperador(p.servicio)};
}

void VentaRecarga::RecargaFallida(ResultadoRecarga& r) {
    // The outcome is set before mostrar, so the page already sees Fallida when the message
    // appears. The form reset is requested last.
    r.desenlace = ResultadoRecarga::Desenlace::Fallida;
    cajero_.aspectoDetalle(Aspecto::Fallo);
    mostrar(r);
    cajero_.aviso(Icono::Advertencia, QStringLiteral("Recarga Fallida"),
                  QStringLiteral("Ocurrió un error a la hora de realizar la recarga!\r\n"
                                 "Revise las recargas anteriores para más detalles."));
    r.reiniciarFormulario = true;
}

qlonglong VentaRecarga::siguienteComprobante() {
    Consulta& q = sesion_.datos().Query_Lee;
    CierreConsulta cierre(q);
    // A Firebird generator increment is not undone by a rollback, so each drawn number is used by
    // one attempt only. CierreConsulta closes the query when this scope ends.
    q.setSql(QStringLiteral("select GEN_ID(CONSECUTIVO_RECARGAS, 1) as NUMERO from RDB$DATABASE"));
    q.abrir();
    return q.entero(QStringLiteral("NUMERO"));
}

ResultadoRecarga VentaRecarga::ejecutar(const PedidoRecarga& p) {
    ResultadoRecarga r;
    const int op = p.operacion;
    // An unknown operation returns a default result without touching the page or telling the
    // cashier.
    if (op != PedidoRecarga::Recarga && op != PedidoRecarga::Reconsulta && op != PedidoRecarga::ConsultaSaldo)
        return r;
    const bool esRecarga = op == PedidoRecarga::Recarga;
    const FormatoRegional& formato = FormatoRegional::actual();

    LimpiomeDetalle();
    // Each failing check below has already told the cashier, so a bare return is enough.
    const std::optional<RecargaValida> valida = validar(p);
    if (!valida) return r;
    const RecargaValida& v = *valida;
    if (!sesion_.baseDisponible(cajero_)) return r;
    if (esRecarga) {
        // A top-up whose cash entry could not be written must not reach the network.
        if (!sesion_.puedeAsentarCaja(cajero_)) return r;
        // Nor one to a phone whose last top-up may have been applied: the same
        // sale would go out twice.
        if (const auto abierta = LiquidacionRecarga(sesion_).pendienteDelTelefono(v.telefono.toLongLong())) {
            cajero_.aviso(Icono::Advertencia, QStringLiteral("Recarga Sin Verificar"),
                          QStringLiteral("La recarga anterior al teléfono %1 (comprobante %2) quedó sin "
                                         "verificar y pudo haberse aplicado.\r\nNo se envía otra: primero "
                                         "haga una \"Reconsulta\" con el comprobante %2.")
                              .arg(v.telefono)
                              .arg(*abierta));
            return r;
        }
    }

    // Drawn before the network is contacted: a top-up that stops later still
    // uses up its number.
    comprobante_ = esRecarga ? siguienteComprobante() : 0;

    // Clears the result boxes once the input has passed and before the network is contacted.
    r.vaciarResultados = true;
    mostrar(r);
    LimpiomeDetalle();
    cajero_.detalle(sesion_.hora() + QStringLiteral("Verificando conexión"));
    // No row has been written ahead yet, so failing here leaves nothing to discard.
    if (!sesion_.validarConexion(Sesion::Servicio::Recargas, cajero_)) {
        r.desenlace = ResultadoRecarga::Desenlace::SinConexion;
        return r;
    }

    // anotarEnvio has told the cashier when it fails. Without the row on record, the top-up is not
    // sent.
    if (esRecarga && !anotarEnvio(v)) return r;
    if (esRecarga) parada("antes-del-envio");

    const Terminal& terminal = sesion_.terminal();
    ZNQws_recargas::tipoTransaccion t;
    t.Operacion = nombreOperacion(op);
    t.Servicio = QString::number(Codigos::codigoOperador(p.servicio));
    // A top-up sends the checked number; the other operations send the phone text as typed.
    t.Telefono = esRecarga ? v.telefono : p.telefono;
    t.Vendedor = terminal.UsuarioLogueado;
    // The voucher drawn for a top-up, the typed voucher for a re-query, and "0" for a balance
    // query.
    t.Documento = esRecarga                         ? QString::number(comprobante_)
                  : op == PedidoRecarga::Reconsulta ? p.documento
                                                    : QStringLiteral("0");
    // Whole colones, e.g. a 1000 amount is sent as "1000".
    t.Monto = esRecarga ? QString::number(v.monto.colones()) : QStringLiteral("0");
    t.Fecha = formato.fecha(sesion_.reloj().hoy());

    ZNQws_recargas::ProcesoGeneralSalida s;
    try {
        s = sesion_.HTTPRIO1_Recargas().ProcesoGeneral(sesion_.credenciales(), t);
        if (esRecarga) parada("tras-el-envio");
    } catch (const ErrorRed& e) {
        // Only a top-up that may have arrived stays on record as unverified. One that surely did
        // not arrive has its row written ahead removed. A re-query or balance query just reports
        // the lost connection.
        if (esRecarga && e.puedeHaberLlegado()) {
            sinVerificar(p, v, r, e.texto());
        } else {
            if (esRecarga) descartarEnvio();
            sinRespuesta(r);
        }
        return r;
    }

    r.fecha = formato.fecha(sesion_.reloj().hoy());
    r.telefono = s.Telefono;
    r.recibo = s.Recibo;
    r.serie = s.Serie;
    r.saldo = s.Saldo;
    // "0" for a re-query or balance query, since comprobante_ was set to 0 for them.
    r.comprobante = QString::number(comprobante_);
    cajero_.detalle(sesion_.hora() + sesion_.respuestas().valornodo(QStringLiteral("ErrorDes")));

    // A re-query is journalled on the day it was made, not the day the
    // network gives.
    QDateTime fechaAsiento;
    if (op == PedidoRecarga::Reconsulta) {
        r.estado = s.Fecha + QStringLiteral("  ") + s.RecargaEstado + QStringLiteral("- ") + s.RecargaDetalle;
        // Midnight of today's date from the session clock.
        fechaAsiento = QDateTime(sesion_.reloj().hoy(), QTime(0, 0));
    } else if (op == PedidoRecarga::ConsultaSaldo) {
        // The balance is shown in the document box.
        r.documento = s.Saldo;
    }

    AsientoRecarga asiento;
    QString errorConversion;
    try {
        asiento = AsientoRecarga::desdeRespuesta(s, terminal.UsuarioLogueado, fechaAsiento, formato);
    } catch (const ErrorConversion& e) {
        errorConversion = e.texto();
    }

    // A re-query or balance query moves no money: an unreadable answer or a journal failure only
    // gives noRegistrada.
    if (!esRecarga) {
        QString error = errorConversion;
        if (error.isEmpty()) registrar(asiento, &error);
        if (!error.isEmpty())
            noRegistrada(r, error);
        else
            r.desenlace = ResultadoRecarga::Desenlace::Consultada;
        // What the network now says of an earlier top-up settles it, whether
        // or not this answer itself could be journalled.
        if (op == PedidoRecarga::Reconsulta) reconsultada(p, s.RecargaEstado, s.ErrorCodigo);
        return r;
    }

    // Read before the conversion check so that a clear state can still be used when other output
    // was unreadable.
    const std::optional<qlonglong> estado = estadoLeido(s.RecargaEstado);
    if (!errorConversion.isEmpty()) {
        // An answer whose state cannot be read, or that does not carry one,
        // leaves the top-up unknown.
        if (!estado || s.RecargaEstado.trimmed().isEmpty() || *estado == kEstadoSinVerificar) {
            sinVerificar(p, v, r, errorConversion);
            return r;
        }
        // The state is clear: the row keeps what was sent, with that state,
        // and says which output could not be read.
        cajero_.detalle(sesion_.hora() + QStringLiteral("Respuesta incompleta: ") + errorConversion);
        asiento = asientoDeLoEnviado(v);
        asiento.RECARGA_ESTADO = *estado;
        asiento.RECARGA_DETALLE = s.RecargaDetalle;
        asiento.ERROR_DESCRIPCION = errorConversion.left(255);
    }

    // The journal write is passed as a step of the money sequence rather than done here, so the
    // cash is booked even when that row cannot be written.
    if (*estado == kEstadoExitosa) {
        exitosa(p, v, r, [&] { asentarDiario(asiento); });
        return r;
    }
    QString error;
    // When the journal write fails, the row written ahead stays at state 99. A 99 answer then
    // takes the unverified path, so a re-query can settle it.
    if (!registrar(asiento, &error)) {
        if (*estado == kEstadoSinVerificar) {
            sinVerificar(p, v, r, error);
            return r;
        }
        cajero_.detalle(sesion_.hora() + QStringLiteral("No se pudo guardar en el historial: ") + error);
    }
    RecargaFallida(r);
    return r;
}

void VentaRecarga::asentarDiario(const AsientoRecarga& asiento) {
    TRDatos& datos = sesion_.datos();
    // The row written ahead gives way to the answer's in one transaction (the
    // data set's post commits it): a failure leaves the row written ahead, an
    // unknown outcome a re-query settles.
    Escritura escritura(datos.TGraba);
    // Deletes only a row in the shape anotarEnvio writes: this voucher, a top-up, state 99, no
    // operation code. Clearing anotada_ after the commit keeps a later write in the same operation
    // from deleting again. A throw before the commit leaves anotada_ set.
    if (anotada_)
        Sentencia(datos.TGraba, QStringLiteral("delete from TRANSACCIONES_RED_IXO where COMPROBANTE = "
                                               ":comprobante and TIPO_TRANSACCION = 'Recarga' and "
                                               "RECARGA_ESTADO = 99 and COD_OPERACION is null"))
            .ejecutar({{QStringLiteral("COMPROBANTE"), comprobante_}});
    asiento.registrar(datos.TTransacciones);
    escritura.confirmar();
    anotada_ = false;
}

bool VentaRecarga::registrar(const AsientoRecarga& asiento, QString* error) {
    // Only ErrorRedIxo becomes false with its text; any other exception reaches the caller. error
    // must not be null.
    try {
        asentarDiario(asiento);
        return true;
    } catch (const ErrorRedIxo& e) {
        *error = e.texto();
        return false;
    }
}

bool VentaRecarga::anotarEnvio(const RecargaValida& v) {
    AsientoRecarga a = asientoDeLoEnviado(v);
    a.RECARGA_ESTADO = kEstadoSinVerificar;
    // The note is capped at 255 characters, the same cap the other journal descriptions use.
    a.RECARGA_DETALLE = QStringLiteral("Sin verificar: reconsulte el comprobante antes de volver a vender");
    a.ERROR_DESCRIPCION =
        QStringLiteral("Resultado desconocido: enviada a Red Ixó el %1 por %2")
            .arg(FormatoRegional::actual().fechaHora(sesion_.reloj().ahora()), a.USUARIO_LOGUEADO)
            .left(255);
    QString error;
    // On success anotada_ marks the row as written ahead, so asentarDiario or descartarEnvio
    // replaces or removes it later.
    if (registrar(a, &error)) {
        anotada_ = true;
        return true;
    }
    cajero_.detalle(sesion_.hora() + QStringLiteral("No se pudo anotar la recarga: ") + error);
    cajero_.aviso(Icono::Error, QStringLiteral("Recarga no enviada"),
                  QStringLiteral("La recarga no se envió: no se pudo anotar en el historial.\r\n") + error);
    return false;
}

void VentaRecarga::descartarEnvio() {
    // Called only when the request surely did not arrive. Nothing is done when no row was written
    // ahead.
    if (!anotada_) return;
    try {
        TRDatos& datos = sesion_.datos();
        Escritura escritura(datos.TGraba);
        Sentencia(datos.TGraba, QStringLiteral("delete from TRANSACCIONES_RED_IXO where COMPROBANTE = "
                                               ":comprobante and TIPO_TRANSACCION = 'Recarga' and "
                                               "RECARGA_ESTADO = 99 and COD_OPERACION is null"))
            .ejecutar({{QStringLiteral("COMPROBANTE"), comprobante_}});
        escritura.confirmar();
        anotada_ = false;
    } catch (const ErrorRedIxo&) {
        // Left on record as unverified: a re-query settles it as not applied.
    }
}

void VentaRecarga::sinRespuesta(ResultadoRecarga& r) {
    r.desenlace = ResultadoRecarga::Desenlace::SinConexion;
    // The reason goes to the detail log; the message itself is the general connection text.
    cajero_.aviso(Icono::Ninguno, QString(), mensajeRevisarConexion());
    cajero_.detalle(sesion_.hora() +
                    QStringLiteral("Error de conexión, no se puede continuar con la operación"));
}

AsientoRecarga VentaRecarga::asientoDeLoEnviado(const RecargaValida& v) const {
    // comprobante_ must already hold this top-up's voucher. The seller and the logged user are the
    // same user.
    const QString usuario = sesion_.terminal().UsuarioLogueado;
    AsientoRecarga a;
    a.TIPO_TRANSACCION = QStringLiteral("Recarga");
    a.COD_SERVICIO = v.operador;
    a.TELEFONO = v.telefono.toLongLong();
    a.MONTO = v.monto;
    a.COD_VENDEDOR = usuario;
    a.COMPROBANTE = comprobante_;
    // The moment of the attempt.
    a.FECHA = sesion_.reloj().ahora();
    a.USUARIO_LOGUEADO = usuario;
    return a;
}

void VentaRecarga::sinVerificar(const PedidoRecarga& p, const RecargaValida& v, ResultadoRecarga& r,
                                const QString& motivo) {
    AsientoRecarga a = asientoDeLoEnviado(v);
    a.ERROR_DESCRIPCION = motivo.left(255);
    a.RECARGA_ESTADO = kEstadoSinVerificar;
    a.RECARGA_DETALLE = QStringLiteral("Sin verificar: reconsulte el comprobante antes de volver a vender");
    QString error;
    // The row written ahead takes the reason; it stays if that fails.
    const bool guardada = registrar(a, &error) || anotada_;

    r.desenlace = ResultadoRecarga::Desenlace::SinVerificar;
    r.fecha = FormatoRegional::actual().fecha(sesion_.reloj().hoy());
    r.comprobante = QString::number(comprobante_);
    r.estado = QStringLiteral("Sin Verificar");
    cajero_.aspectoDetalle(Aspecto::Fallo);
    cajero_.detalle(sesion_.hora() + motivo);
    cajero_.detalle(sesion_.hora() +
                    QStringLiteral("Recarga sin verificar, comprobante %1: reconsúltela antes "
                                   "de volver a vender")
                        .arg(comprobante_));
    mostrar(r);
    QString texto = QStringLiteral("La red no confirmó la recarga del comprobante %1 (teléfono %2, %3), pero "
                                   "pudo haberla aplicado.\r\nNo la venda de nuevo: antes haga una "
                                   "\"Reconsulta\" con el comprobante %1.")
                        .arg(comprobante_)
                        .arg(v.telefono, colones(v.monto));
    // Only when neither row exists is the cashier asked to note the voucher by hand.
    if (!guardada)
        texto += QStringLiteral("\r\nTampoco se pudo guardar en el historial (%1): anote el comprobante %2.")
                     .arg(error)
                     .arg(comprobante_);
    cajero_.aviso(Icono::Advertencia, QStringLiteral("Recarga Sin Verificar"), texto);
}

void VentaRecarga::noRegistrada(ResultadoRecarga& r, const QString& motivo) {
    // The answer is lost from the journal but no money moved, so this only tells the cashier.
    r.desenlace = ResultadoRecarga::Desenlace::NoRegistrada;
    cajero_.detalle(sesion_.hora() + QStringLiteral("La respuesta no se pudo registrar: ") + motivo);
    cajero_.aviso(Icono::Error, QStringLiteral("Respuesta no registrada"),
                  QStringLiteral("La respuesta de la red no se pudo guardar en el historial.\r\n") + motivo);
}

void VentaRecarga::imprimirTicket(int codigoOperador, Dinero monto, const QString& telefono,
                                  qlonglong comprobante) {
    const Terminal& terminal = sesion_.terminal();
    // The ticket takes the carrier code less one, e.g. code 1 is passed as 0.
    const DatosTicketRecarga ticket{
        codigoOperador - 1, QString::number(monto.colones()), telefono,
        comprobante,        terminal.UsuarioLogueado,         sesion_.reloj().ahora()};
    // Port printing errors go to the caller. Only the graphical invoice below has its errors
    // caught.
    if (terminal.EmiteTicket) {
        EmitirTicket(terminal.PuertoTicket, ticket, leerAjustesTicket(sesion_.datos().TConfig));
        return;
    }
    // The invoice is only shown, the drawer does not hang on it: one that
    // cannot be made is told and the sale's remaining steps still run.
    try {
        EmitirFacturaGrafica(sesion_, ticket);
    } catch (...) {
        cajero_.aviso(Icono::Error, QStringLiteral("Factura"),
                      QStringLiteral("La factura no se pudo mostrar: ") +
                          textoError(std::current_exception()));
    }
}

void VentaRecarga::exitosa(const PedidoRecarga& p, const RecargaValida& v, ResultadoRecarga& r,
                           const std::function<void()>& diario) {
    r.desenlace = ResultadoRecarga::Desenlace::Exitosa;
    const Terminal& terminal = sesion_.terminal();
    cajero_.aspectoDetalle(Aspecto::Exito);
    mostrar(r);

    // Stays false when the cashier declines to print or the terminal shows a graphical invoice, so
    // the form is then not reset.
    bool impreso = false;
    DineroMovido pasos;
    pasos.operacion = QStringLiteral("La recarga del comprobante %1 (teléfono %2, %3)")
                          .arg(comprobante_)
                          .arg(v.telefono, colones(v.monto));
    pasos.aMano =
        QStringLiteral("Cobre %1. Caja diaria no lo registró: cuando esté disponible, haga una "
                       "\"Reconsulta\" con el comprobante %2 (teléfono %3) y quedará registrado; no "
                       "lo registre a mano.")
            .arg(colones(v.monto))
            .arg(comprobante_)
            .arg(v.telefono);
    pasos.diario = diario;
    // The ledger entry is booked with the checked amount, phone and voucher. Its failure text is
    // in aMano: a later re-query books it.
    pasos.caja = [&] { sesion_.caja().GuardarMovimientoCajaDiaria(v.monto, v.telefono, comprobante_); };
    pasos.comprobante = [&] {
        if (!cajero_.pregunta(QStringLiteral("Atención"), QStringLiteral("¿Desea imprimir el comprobante?")))
            return;
        imprimirTicket(v.operador, v.monto, v.telefono, comprobante_);
        impreso = terminal.EmiteTicket;
    };
    pasos.reimpresion = QStringLiteral("Puede reimprimirlo desde \"Recargas Realizadas\".");
    // The drawer opens only where the terminal is set to open it.
    pasos.abrirCajon = terminal.abreCajon;
    registrarDineroMovido(sesion_, cajero_, pasos);
    // A printed ticket read the form; the form is reset only after it.
    if (impreso) r.reiniciarFormulario = true;
}

void VentaRecarga::reconsultada(const PedidoRecarga& p, const QString& textoEstado,
                                const QString& errorCodigo) {
    bool ok = false;
    const qlonglong comprobante = p.documento.trimmed().toLongLong(&ok);
    // A typed voucher that is not a positive number settles nothing.
    if (!ok || comprobante <= 0) return;
    const std::optional<qlonglong> estado = estadoLeido(textoEstado);
    const std::optional<qlonglong> codigo = estadoLeido(errorCodigo);
    // An unreadable state, or one still unverified, leaves the row open.
    if (!estado || *estado == kEstadoSinVerificar) return;
    // Applied; refused; or not known to the network at all (no state, an
    // error code). Anything else tells nothing yet.
    const bool aplicada = *estado == kEstadoExitosa;
    // For example, an empty state reads as 0, so a blank state with error code "17" counts as not
    // applied. A blank state with code "0" or no code tells nothing.
    const bool noAplicada = *estado == 5 || (*estado == 0 && codigo && *codigo != 0);
    if (!aplicada && !noAplicada) return;

    LiquidacionRecarga liquidacion(sesion_);
    if (noAplicada) {
        LiquidacionRecarga::Desenlace d;
        try {
            // Closes the unverified row of this voucher; the outcomes other than Liquidada and
            // OtraCaja are passed over silently.
            d = liquidacion.noAplicada(comprobante);
        } catch (const ErrorRedIxo& e) {
            cajero_.aviso(
                Icono::Error, QStringLiteral("Reconsulta"),
                QStringLiteral("La red dice que la recarga del comprobante %1 no se aplicó, pero no "
                               "se pudo anotar en el historial:\r\n%2")
                    .arg(comprobante)
                    .arg(e.texto()));
            return;
        }
        if (d == LiquidacionRecarga::Desenlace::OtraCaja) return avisarOtraCaja(cajero_, comprobante);
        if (d != LiquidacionRecarga::Desenlace::Liquidada) return;
        cajero_.aspectoDetalle(Aspecto::Fallo);
        cajero_.detalle(
            sesion_.hora() +
            QStringLiteral("La recarga del comprobante %1 no se aplicó; no se cobra.").arg(comprobante));
        cajero_.aviso(Icono::Advertencia, QStringLiteral("Recarga no aplicada"),
                      QStringLiteral("La red confirma que la recarga sin verificar del comprobante %1 no se "
                                     "aplicó.\r\nNo la cobre; puede venderla de nuevo.")
                          .arg(comprobante));
        return;
    }

    LiquidacionRecarga::Pendiente pendiente;
    LiquidacionRecarga::Desenlace d = LiquidacionRecarga::Desenlace::SinPendiente;
    QString errorCaja;
    try {
        // When this throws, d stays SinPendiente, and errorCaja sends the flow to the manual-entry
        // path below instead of returning.
        d = liquidacion.aplicada(comprobante, &pendiente);
    } catch (const ErrorRedIxo& e) {
        errorCaja = e.texto();
    }
    if (d == LiquidacionRecarga::Desenlace::OtraCaja) return avisarOtraCaja(cajero_, comprobante);
    // Already in the cash ledger: nothing is booked again, only logged.
    if (d == LiquidacionRecarga::Desenlace::YaAsentada) {
        cajero_.detalle(sesion_.hora() +
                        QStringLiteral("La recarga del comprobante %1 se aplicó y ya estaba en caja diaria.")
                            .arg(comprobante));
        return;
    }
    if (d == LiquidacionRecarga::Desenlace::SinPendiente && errorCaja.isEmpty()) return;

    const Terminal& terminal = sesion_.terminal();
    const QString telefono = QString::number(pendiente.telefono);
    const Dinero monto = pendiente.monto;
    cajero_.aspectoDetalle(Aspecto::Exito);
    if (errorCaja.isEmpty())
        cajero_.detalle(
            sesion_.hora() +
            QStringLiteral("Recarga sin verificar del comprobante %1 aplicada: registrada en caja "
                           "diaria (%2).")
                .arg(comprobante)
                .arg(colones(monto)));
    DineroMovido pasos;
    pasos.operacion = QStringLiteral("La recarga sin verificar del comprobante %1").arg(comprobante);
    pasos.aMano =
        QStringLiteral("Regístrela a mano en caja diaria: recarga, comprobante %1, con el teléfono y "
                       "el monto que muestra \"Recargas Realizadas\".")
            .arg(comprobante);
    // With a failed settlement the ledger step throws that text, so the sequence shows the manual
    // instruction. No print is offered, and the drawer stays closed.
    if (!errorCaja.isEmpty())
        pasos.caja = [&] { throw ErrorBaseDatos(errorCaja); };
    else
        pasos.comprobante = [&] {
            if (!cajero_.pregunta(QStringLiteral("Atención"),
                                  QStringLiteral("¿Desea imprimir el comprobante?")))
                return;
            imprimirTicket(pendiente.codServicio, monto, telefono, comprobante);
        };
    pasos.reimpresion = QStringLiteral("Puede reimprimirlo desde \"Recargas Realizadas\".");
    pasos.abrirCajon = errorCaja.isEmpty() && terminal.abreCajon;
    registrarDineroMovido(sesion_, cajero_, pasos);
}
