/*
 * Reconciles one day's bill payments and top-ups across three records: the network's per-service
 * payment lists, the shop's SERVICIOS_REDIXO journal and TRANSACCIONES_RED_IXO table, and the
 * CAJA_DIARIA ledger (movement code 9 for bills, 8 for top-ups). ConciliacionDia::ejecutar drives
 * a Dia object in a fixed order: read the journal, which decides which services to ask for, then
 * fetch every network list, re-query open top-ups, read the ledger, classify differences and
 * compute totals into a ConciliacionDelDia. Every database read goes through the session's single
 * Query_Lee, so each step must be done with it before the next one sets new SQL. The SQL here only
 * selects; the top-up re-queries run through VentaRecarga as the cashier's own would.
 * textoConciliacion and csvConciliacion render the result for the screen and for a spreadsheet.
 */
#include "ConciliacionDia.h"

#include "billpay/ColumnasServicios.h"
#include "billpay/FormatosCobro.h"
#include "common/Cajero.h"
#include "common/Codigos.h"
#include "common/FormatoRegional.h"
#include "data/CajaDiaria.h"
#include "data/TRDatos.h"
#include "net/ZNQws_servicios.h"
#include "sesion/Sesion.h"
#include "topup/PedidoRecarga.h"
#include "topup/VentaRecarga.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using Clase = DiferenciaDia::Clase;

// Appended to the "what to do" advice wherever the shop must call outside support rather than fix
// the item itself.
const QString kSoporte = QStringLiteral("soporte de Red Ixó (2290-4417)");

// The services the shop collects: always both ICE bills, and any other code
// its journal holds for the day.
const QStringList kServiciosFijos = {QStringLiteral("25"), QStringLiteral("27")};

// References compared as the ledger keeps them: without leading zeros.
QString sinCeros(const QString& referencia) {
    QString r = referencia.trimmed();
    qsizetype i = 0;
    while (i + 1 < r.size() && r.at(i) == QLatin1Char('0')) ++i;
    return r.mid(i);
}

QString nombreServicio(const QString& codigo) {
    const QString n = ColumnasServicios::TipoServicio(codigo);
    // Falls back to the bare code when ColumnasServicios has no name for it, e.g. code "31" shows
    // as "Servicio 31".
    return n.isEmpty() ? QStringLiteral("Servicio %1").arg(codigo) : n;
}

QString nombreOperador(int codigo) {
    const Codigos::Operador* o = Codigos::operador(codigo);
    // An unknown carrier code shows as its number, e.g. "Operador 7", instead of failing the
    // report.
    return o ? QString::fromUtf8(o->nombre) : QStringLiteral("Operador %1").arg(codigo);
}

QString colones(Dinero d) {
    // Every amount shown to the cashier gets the colón sign in front of Dinero's own formatting;
    // the CSV uses montoCsv instead.
    return QStringLiteral("¢") + d.formatear();
}

// One payment of the network's list.
struct PagoRed {
    // servicio is the code the list was requested for when the entry leaves it blank; referencia
    // is already stripped of leading zeros by sinCeros.
    QString servicio, referencia, llave;
    Dinero total;
    // True only for state "R"; leerRed rejects any state other than "A" or "R".
    bool revertido = false;
};

// One "Pago" or "Reversion" row of the journal.
struct FilaServicio {
    qlonglong fila = 0;
    bool pago = true; // "Pago"; false: "Reversion"
    QString servicio, llave, referencia;
    // Empty when the MONTO text cannot be read as an amount; textoMonto keeps the raw text so it
    // is not lost.
    std::optional<Dinero> monto;
    QString textoMonto;
    bool abierta = false;  // COD_ERROR null: outcome unknown
    bool aplicada = false; // COD_ERROR "0" or "00"
};

// One ledger entry.
struct Asiento {
    QString comprobante;
    Dinero importe;
    bool anulado = false; // a reversal's: amount 0, reversal concept
    // Only the date part of FECHA_HORA; entries of later days are kept too, so a payment booked
    // afterwards by its settlement still matches.
    QDate dia;
    int veces = 1; // entries found for the reference (the first one is kept)
};

// Messages of the top-up re-queries, kept for the result instead of shown.
class CajeroAnotador : public Cajero {
public:
    // Collapses CRLF to spaces so each message fits on one line of the result; a non-empty title
    // is put in front of the text.
    void aviso(Icono, const QString& titulo, const QString& texto) override {
        QString t = texto;
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        avisos << (titulo.isEmpty() ? t : titulo + QStringLiteral(": ") + t);
    }
    // Any question a re-query asks is answered no, because there is no cashier to reply during the
    // reconciliation.
    bool pregunta(const QString&, const QString&) override { return false; }
    // Detail-panel output is dropped; only aviso messages reach the result's liquidadas lines.
    void detalle(const QString&) override {}
    void limpiarDetalle() override {}
    void aspectoDetalle(Aspecto) override {}
    QStringList avisos;
};

QDateTime inicio(QDate d) {
    // Midnight at the start of d; paired with the next day's midnight it gives the half-open day
    // range [desde, hasta) used in the SQL.
    return QDateTime(d, QTime(0, 0));
}

// Working state of one reconciliation run. servicios_, red_, diario_ and caja_ are filled by the
// lee* methods and only then compared, so conciliarServicios needs leerDiarioServicios, leerRed
// and leerCajaServicios to have run first, in that order for servicios_.
class Dia {
public:
    Dia(Sesion& sesion, QDate dia) : sesion_(sesion), datos_(sesion.datos()), dia_(dia) {}

    // The network's lists, every one of them, before anything changes.
    void leerRed(const std::function<void(const QString&)>& avanzar);
    void leerDiarioServicios();
    void leerCajaServicios();
    void conciliarServicios(ConciliacionDelDia& c);
    void liquidarRecargas(ConciliacionDelDia& c, const std::function<void(const QString&)>& avanzar);
    void conciliarRecargas(ConciliacionDelDia& c);
    void totales(ConciliacionDelDia& c);

private:
    // Picks the advice given for unbooked items: only items of today can still be booked by the
    // module's own re-query.
    bool esHoy() const { return dia_ == sesion_.reloj().hoy(); }
    void agregar(ConciliacionDelDia& c, Clase clase, const QString& servicio, const QString& referencia,
                 const QString& llave, Dinero monto, const QString& detalle, const QString& queHacer) {
        // Differences are appended in the order they are found, and both reports list them in that
        // order.
        c.diferencias.append({clase, servicio, referencia, llave, monto, detalle, queHacer});
    }
    // A "Pago" row of another day applied with that reference.
    bool pagoDeOtroDia(const QString& referencia);
    // Opens `q`, whose statement takes the day as :desde (its midnight) and
    // :hasta (the next one).
    void abrirDelDia(Consulta& q) const {
        q.setParametro(QStringLiteral("desde"), inicio(dia_));
        q.setParametro(QStringLiteral("hasta"), inicio(dia_.addDays(1)));
        q.abrir();
    }

    Sesion& sesion_;
    TRDatos& datos_;
    QDate dia_;
    // The fixed codes followed by each other code found in the day's journal; leerRed asks the
    // network for every one of them.
    QStringList servicios_;
    // Every payment of every list, each already checked for a reference, a readable amount, a
    // known state and uniqueness within its service.
    std::vector<PagoRed> red_;
    std::vector<FilaServicio> diario_;
    std::map<QString, Asiento> caja_; // by reference without zeros; entries of the day and after
};

// Loads the day's Pago and Reversion rows in journal order; as a side effect it also rebuilds
// servicios_, which leerRed depends on.
void Dia::leerDiarioServicios() {
    Consulta& q = datos_.Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(QStringLiteral(
        "select CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, COD_SERVICIO, LLAVE, MONTO, REFERENCIA, COD_ERROR "
        "from SERVICIOS_REDIXO where FECHA_TRANSACCION = :dia and TIPO_TRANSACCION in ('Pago', "
        "'Reversion') order by CONSECUTIVO_TRANSACCION"));
    q.setParametro(QStringLiteral("dia"), dia_);
    q.abrir();
    // Reset at each read, so the fixed codes always come first and journal codes follow in the
    // order first seen.
    servicios_ = kServiciosFijos;
    for (; !q.fin(); q.siguiente()) {
        FilaServicio f;
        f.fila = q.entero(QStringLiteral("CONSECUTIVO_TRANSACCION"));
        f.pago = q.texto(QStringLiteral("TIPO_TRANSACCION")) == QLatin1String("Pago");
        f.servicio = q.texto(QStringLiteral("COD_SERVICIO")).trimmed();
        f.llave = q.texto(QStringLiteral("LLAVE")).trimmed();
        f.textoMonto = q.texto(QStringLiteral("MONTO")).trimmed();
        // Dinero::leer gives an empty optional for text it cannot read; that row's amount then
        // never matches anything by value.
        f.monto = Dinero::leer(f.textoMonto);
        f.referencia = sinCeros(q.texto(QStringLiteral("REFERENCIA")));
        const QVariant codigo = q.campo(QStringLiteral("COD_ERROR"));
        // A null COD_ERROR leaves the outcome unknown; a non-null one is judged by
        // procedimientoExitoso on its trimmed text to set aplicada.
        f.abierta = codigo.isNull();
        f.aplicada = !f.abierta && procedimientoExitoso(codigo.toString().trimmed());
        if (!f.servicio.isEmpty() && !servicios_.contains(f.servicio)) servicios_ << f.servicio;
        diario_.push_back(f);
    }
}

// Fetches every service's list before anything else can change and throws ErrorConciliacion on the
// first problem, so the day is reconciled against complete lists or not at all.
void Dia::leerRed(const std::function<void(const QString&)>& avanzar) {
    const FormatoRegional& formato = FormatoRegional::actual();
    avanzar(QStringLiteral("Conexión con Red Ixó"));
    // The top-up re-queries probe their own service: one it cannot reach
    // leaves its top-ups open, and the table says so.
    const QString razon = sesion_.probarConexion(Sesion::Servicio::Servicios);
    if (!razon.isEmpty())
        throw ErrorConciliacion(
            QStringLiteral("No se pudo conectar con el servicio de servicios públicos de Red Ixó: %1. No se "
                           "cambió nada.")
                .arg(razon));
    // Credentials are read once and reused for every list request.
    const ZNQws_servicios::tipoInfoSeguridad seguridad = sesion_.credenciales();
    for (const QString& servicio : servicios_) {
        const QString nombre = nombreServicio(servicio);
        avanzar(QStringLiteral("Pagos de %1 en Red Ixó").arg(nombre));
        const auto falla = [&](const QString& porque) {
            return ErrorConciliacion(
                QStringLiteral("La lista de pagos de %1 de Red Ixó no sirve: %2. No se cambió nada.")
                    .arg(nombre, porque));
        };
        ZNQws_servicios::TransaccionesServicioSalida t;
        try {
            // The day is sent as text in the regional short-date format (dd/MM/yyyy), and the same
            // "N" argument goes with every service.
            t = sesion_.HTTPRIO1_Servicios().TransaccionesServicio(servicio, QStringLiteral("N"),
                                                                   formato.fecha(dia_), seguridad);
        } catch (const std::exception& e) {
            // Any exception from the request, of whatever type, becomes an ErrorConciliacion
            // naming the service and stating that nothing changed.
            throw ErrorConciliacion(
                QStringLiteral("No se pudo leer la lista de pagos de %1 de Red Ixó: %2. No se cambió nada.")
                    .arg(nombre, textoError(e)));
        }
        if (!procedimientoExitoso(t.ErrorCodigo.trimmed()))
            throw falla(QStringLiteral("respondió %1 %2").arg(t.ErrorCodigo, t.ErrorDes).trimmed());
        // A missing transacciones node counts as a list of zero payments.
        const qsizetype n = t.transacciones ? qsizetype(t.transacciones->transaccionResulta.size()) : 0;
        // The declared count is checked only when present: a list that says "3" and carries 2
        // entries is rejected, while an empty count skips the check.
        if (!t.totalTransacciones.trimmed().isEmpty() && t.totalTransacciones.trimmed() != QString::number(n))
            throw falla(QStringLiteral("dice tener %1 pagos y trae %2").arg(t.totalTransacciones.trimmed()).arg(n));
        if (!t.transacciones) continue;
        QSet<QString> vistas;
        for (const auto& e : t.transacciones->transaccionResulta) {
            PagoRed p;
            p.servicio = e.servicio.trimmed().isEmpty() ? servicio : e.servicio.trimmed();
            if (p.servicio != servicio) continue; // another service's, listed anyway
            p.referencia = sinCeros(e.referencia);
            p.llave = e.llave.trimmed();
            const QString estado = e.estado.trimmed().toUpper();
            const std::optional<Dinero> total = Dinero::leer(e.total.trimmed());
            // A single bad entry rejects the whole list rather than being skipped, since a partial
            // list would show false differences.
            if (p.referencia.isEmpty()) throw falla(QStringLiteral("un pago no trae referencia"));
            if (!total)
                throw falla(QStringLiteral("el monto \"%1\" del pago %2 no es un importe").arg(e.total, p.referencia));
            if (estado != QLatin1String("A") && estado != QLatin1String("R"))
                throw falla(QStringLiteral("el estado \"%1\" del pago %2 no es A ni R").arg(e.estado, p.referencia));
            // vistas is rebuilt for each service, so the same reference in two different services'
            // lists is not rejected here.
            if (vistas.contains(p.referencia))
                throw falla(QStringLiteral("el pago %1 viene dos veces").arg(p.referencia));
            vistas.insert(p.referencia);
            p.total = *total;
            p.revertido = estado == QLatin1String("R");
            red_.push_back(p);
        }
    }
}

// Reads every code-9 entry from the day's midnight on, with no upper bound, keyed by reference
// without leading zeros.
void Dia::leerCajaServicios() {
    Consulta& q = datos_.Query_Lee;
    CierreConsulta cierre(q);
    // A payment of the day is booked that day, or later by its settlement.
    q.setSql(QStringLiteral("select COMPROBANTE, IMPORTE_EFECTIVO, CONCEPTO, FECHA_HORA from CAJA_DIARIA "
                            "where CODIGO_MOVIMIENTO = 9 and FECHA_HORA >= :desde order by FECHA_HORA"));
    q.setParametro(QStringLiteral("desde"), inicio(dia_));
    q.abrir();
    for (; !q.fin(); q.siguiente()) {
        Asiento a;
        a.comprobante = q.texto(QStringLiteral("COMPROBANTE")).trimmed();
        a.importe = q.dinero(QStringLiteral("IMPORTE_EFECTIVO"));
        // An entry counts as voided only when its amount is exactly zero and its concept starts
        // with "Reversion - ".
        a.anulado = a.importe == Dinero() &&
                    q.texto(QStringLiteral("CONCEPTO")).startsWith(QLatin1String("Reversion - "));
        a.dia = q.fechaHora(QStringLiteral("FECHA_HORA")).date();
        // emplace keeps the first entry, the earliest by FECHA_HORA given the order by, and a
        // repeat only raises veces: two entries for "123" leave one Asiento with veces 2.
        const auto [it, nuevo] = caja_.emplace(sinCeros(a.comprobante), a);
        if (!nuevo) ++it->second.veces;
    }
}

// Asks the journal directly for a successful Pago on any other date, trimming leading zeros in SQL
// so it compares like sinCeros does for non-zero references.
bool Dia::pagoDeOtroDia(const QString& referencia) {
    Consulta& q = datos_.Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(QStringLiteral("select count(*) as N from SERVICIOS_REDIXO where TIPO_TRANSACCION = 'Pago' "
                            "and COD_ERROR in ('0', '00') and FECHA_TRANSACCION <> :dia and "
                            "trim(leading '0' from REFERENCIA) = :referencia"));
    q.setParametro(QStringLiteral("dia"), dia_);
    q.setParametro(QStringLiteral("referencia"), referencia);
    q.abrir();
    return q.entero(QStringLiteral("N")) > 0;
}

// Three passes: journal rows with unknown outcome, then each network payment against the journal
// and the ledger, then journal and ledger items the network lacks. usadas and reportadas keep a
// reference already reported in the first pass out of the second.
void Dia::conciliarServicios(ConciliacionDelDia& c) {
    QSet<QString> usadas; // network references already accounted for
    QSet<QString> reportadas;
    // Only a successful Pago counts as the journal's record of a payment.
    const auto pagoDelDiario = [&](const QString& ref) -> const FilaServicio* {
        for (const FilaServicio& f : diario_)
            if (f.pago && f.aplicada && f.referencia == ref) return &f;
        return nullptr;
    };
    // With abierta true it finds a reversion whose outcome is unknown; otherwise only a successful
    // one.
    const auto reversionDelDiario = [&](const QString& ref, bool abierta) -> const FilaServicio* {
        for (const FilaServicio& f : diario_)
            if (!f.pago && f.referencia == ref && (abierta ? f.abierta : f.aplicada)) return &f;
        return nullptr;
    };
    const auto enRed = [&](const QString& ref) -> const PagoRed* {
        for (const PagoRed& p : red_)
            if (p.referencia == ref) return &p;
        return nullptr;
    };
    const auto asiento = [&](const QString& ref) -> const Asiento* {
        const auto it = caja_.find(ref);
        return it == caja_.end() ? nullptr : &it->second;
    };
    const QString reconsultar =
        esHoy() ? QStringLiteral("\"Reconsultar\" sobre el pago en \"Cobro de Servicios\" lo asienta una vez.")
                : QStringLiteral("Es de un día ya cerrado: el módulo no lo asienta; páselo al encargado de la caja.");

    // Unknown outcomes first: each is one line, whatever the network says.
    for (const FilaServicio& f : diario_) {
        if (!f.abierta) continue;
        const QString nombre = nombreServicio(f.servicio);
        if (f.pago) {
            // An open payment is matched to the first network payment of the same service, key and
            // amount that is not reversed, not already taken and not claimed by a successful
            // journal row; two open 5,000 payments on one key thus take two different references.
            const PagoRed* candidato = nullptr;
            for (const PagoRed& p : red_)
                if (!usadas.contains(p.referencia) && !p.revertido && p.servicio == f.servicio &&
                    p.llave == f.llave && f.monto && p.total == *f.monto && !pagoDelDiario(p.referencia)) {
                    candidato = &p;
                    break;
                }
            // Marking the reference used stops the second pass from also reporting it as paid
            // without a journal row.
            if (candidato) usadas.insert(candidato->referencia);
            // An open row whose amount did not parse can never match a candidate and is reported
            // with a zero amount.
            agregar(c, Clase::DesconocidoAbierto, nombre, candidato ? candidato->referencia : QString(), f.llave,
                    f.monto.value_or(Dinero()),
                    candidato ? QStringLiteral("Pago con resultado desconocido (fila %1); Red Ixó lo tiene "
                                               "aplicado con la referencia %2.")
                                    .arg(f.fila)
                                    .arg(candidato->referencia)
                              : QStringLiteral("Pago con resultado desconocido (fila %1); Red Ixó no lo lista.")
                                    .arg(f.fila),
                    QStringLiteral("\"Reconsultar\" sobre la fila en \"Cobro de Servicios\" lo liquida."));
        } else {
            // enRed searches all services' lists; the reference goes into reportadas so the second
            // pass skips it.
            const PagoRed* p = enRed(f.referencia);
            reportadas.insert(f.referencia);
            agregar(c, Clase::DesconocidoAbierto, nombre, f.referencia, f.llave, f.monto.value_or(Dinero()),
                    QStringLiteral("Reversión con resultado desconocido (fila %1); Red Ixó tiene el pago %2.")
                        .arg(f.fila)
                        .arg(!p ? QStringLiteral("sin listar")
                                : p->revertido ? QStringLiteral("revertido")
                                               : QStringLiteral("aplicado")),
                    QStringLiteral("\"Reversión\" de la llave y \"Revertir\" sobre el pago la liquidan; no "
                                   "devuelva dinero antes."));
        }
    }

    for (const PagoRed& p : red_) {
        if (usadas.contains(p.referencia) || reportadas.contains(p.referencia)) continue;
        const QString nombre = nombreServicio(p.servicio);
        const FilaServicio* j = pagoDelDiario(p.referencia);
        const Asiento* a = asiento(p.referencia);
        // With no successful journal row, a payment reversed and never booked is ignored; anything
        // else is reported as paid without a journal row, noting any ledger entry.
        if (!j) {
            if (p.revertido && !a) continue; // paid and reversed elsewhere: nothing of the shop's moved
            agregar(c, Clase::PagadoSinDiario, nombre, p.referencia, p.llave, p.total,
                    QStringLiteral("Red Ixó lo tiene %1; el diario de la tienda no tiene el pago%2.")
                        .arg(p.revertido ? QStringLiteral("revertido") : QStringLiteral("aplicado"),
                             a ? QStringLiteral(" (la caja diaria sí tiene un asiento)") : QString()),
                    QStringLiteral("Confirme con %1 si se cobró en esta tienda; no lo asiente a mano.").arg(kSoporte));
            continue;
        }
        // Amounts are compared only when the journal's text parsed; an unreadable amount falls
        // through to the ledger checks below.
        if (j->monto && *j->monto != p.total) {
            agregar(c, Clase::MontoDistinto, nombre, p.referencia, p.llave, p.total,
                    QStringLiteral("Red Ixó %1, diario %2.").arg(colones(p.total), colones(*j->monto)),
                    QStringLiteral("Llame a %1 con la referencia.").arg(kSoporte));
            continue;
        }
        // A reversed payment is a difference only while a non-voided ledger entry remains; the
        // advice depends on whether the journal holds a successful reversion.
        if (p.revertido) {
            if (a && !a->anulado)
                agregar(c, Clase::RevertidoSigueEnCaja, nombre, p.referencia, p.llave, p.total,
                        QStringLiteral("Red Ixó lo revirtió; la caja diaria lo tiene por %1.").arg(colones(a->importe)),
                        reversionDelDiario(p.referencia, false)
                            ? QStringLiteral("La reversión está en el diario pero su asiento no se anuló: páselo "
                                             "al encargado de la caja.")
                            : QStringLiteral("La reversión no se hizo desde este módulo: confírmela con %1 "
                                             "antes de devolver dinero.")
                                  .arg(kSoporte));
            continue;
        }
        // Applied on both sides, three cases are reported: no ledger entry, an entry voided or
        // reversed in the journal, or a different amount; a matching entry adds nothing.
        if (!a) {
            agregar(c, Clase::SinAsiento, nombre, p.referencia, p.llave, p.total,
                    QStringLiteral("Aplicado en Red Ixó y en el diario; la caja diaria no lo tiene."), reconsultar);
        } else if (a->anulado || reversionDelDiario(p.referencia, false)) {
            agregar(c, Clase::RevertidoSoloEnTienda, nombre, p.referencia, p.llave, p.total,
                    a->anulado ? QStringLiteral("La caja diaria lo anuló; Red Ixó lo tiene aplicado.")
                               : QStringLiteral("El diario tiene la reversión; Red Ixó lo tiene aplicado."),
                    QStringLiteral("Red Ixó no aplicó la reversión: el pago sigue cobrado. Llame a %1 antes "
                                   "de devolver dinero.")
                        .arg(kSoporte));
        } else if (a->importe != p.total) {
            agregar(c, Clase::MontoDistinto, nombre, p.referencia, p.llave, p.total,
                    QStringLiteral("Red Ixó %1, caja diaria %2.").arg(colones(p.total), colones(a->importe)),
                    QStringLiteral("Páselo al encargado de la caja con la referencia."));
        }
    }

    // What the shop holds and the network does not.
    QSet<QString> delDiario;
    // Third pass: successful journal payments the network does not list, each remembered in
    // delDiario for the ledger pass below.
    for (const FilaServicio& f : diario_) {
        if (!f.pago || !f.aplicada) continue;
        delDiario.insert(f.referencia);
        if (enRed(f.referencia)) continue;
        const Asiento* a = asiento(f.referencia);
        agregar(c, Clase::DesconocidoEnRed, nombreServicio(f.servicio), f.referencia, f.llave,
                f.monto.value_or(Dinero()),
                a && !a->anulado ? QStringLiteral("Registrado y asentado en caja (fila %1); Red Ixó no lo lista.")
                                       .arg(f.fila)
                                 : QStringLiteral("Registrado (fila %1); Red Ixó no lo lista.").arg(f.fila),
                QStringLiteral("Llame a %1 con la referencia antes de cerrar la caja.").arg(kSoporte));
    }
    // A duplicate is reported when the entry is of this day or its reference belongs to a payment
    // of this day; later-day duplicates of other days' payments are left out.
    for (const auto& [ref, a] : caja_) {
        if (a.veces > 1 && (a.dia == dia_ || enRed(ref) || delDiario.contains(ref)))
            agregar(c, Clase::AsientoDoble, QStringLiteral("Servicios"), ref, QString(), a.importe,
                    QStringLiteral("La caja diaria tiene %1 asientos (código 9) de este pago.").arg(a.veces),
                    QStringLiteral("Páselo al encargado de la caja: solo uno corresponde."));
        // Only non-voided entries of this day with no network or journal match remain;
        // pagoDeOtroDia then drops those of other days' payments, at one database query per entry.
        if (a.dia != dia_ || a.anulado || enRed(ref) || delDiario.contains(ref)) continue;
        if (pagoDeOtroDia(ref)) continue; // settled today, belongs to its own day
        agregar(c, Clase::DesconocidoEnRed, QStringLiteral("Servicios"), ref, QString(), a.importe,
                QStringLiteral("Asiento de caja (código 9, comprobante %1) sin pago en el diario ni en Red Ixó.")
                    .arg(a.comprobante),
                QStringLiteral("Páselo al encargado de la caja y a %1.").arg(kSoporte));
    }
}

// Collects the open top-ups into abiertas and ends that block before the first re-query, so no
// VentaRecarga run starts while Query_Lee still holds the list.
void Dia::liquidarRecargas(ConciliacionDelDia& c, const std::function<void(const QString&)>& avanzar) {
    struct Abierta {
        qlonglong comprobante;
        int servicio;
    };
    std::vector<Abierta> abiertas;
    {
        Consulta& q = datos_.Query_Lee;
        CierreConsulta cierre(q);
        // Not verified; or, today, applied and missing from the ledger (the
        // re-query books it): what the cashier's "Reconsulta" settles.
        q.setSql(QStringLiteral(
            "select COMPROBANTE, COD_SERVICIO from TRANSACCIONES_RED_IXO t where TIPO_TRANSACCION = "
            "'Recarga' and FECHA >= :desde and FECHA < :hasta and ((RECARGA_ESTADO = 99 and COD_OPERACION "
            "is null)%1) order by FECHA")
                     .arg(esHoy() ? QStringLiteral(
                                        " or (RECARGA_ESTADO = 2 and not exists (select 1 from CAJA_DIARIA c "
                                        "where c.CODIGO_MOVIMIENTO = 8 and c.COMPROBANTE = cast(t.COMPROBANTE "
                                        "as varchar(12))))")
                                  : QString()));
        abrirDelDia(q);
        for (; !q.fin(); q.siguiente())
            abiertas.push_back({q.entero(QStringLiteral("COMPROBANTE")), int(q.entero(QStringLiteral("COD_SERVICIO")))});
    }
    for (const Abierta& a : abiertas) {
        avanzar(QStringLiteral("Reconsulta de la recarga %1").arg(a.comprobante));
        // Each top-up gets its own CajeroAnotador and VentaRecarga, so one re-query's messages
        // never mix with the next.
        CajeroAnotador cajero;
        VentaRecarga venta(sesion_, cajero);
        PedidoRecarga p;
        p.operacion = PedidoRecarga::Reconsulta;
        p.servicio = a.servicio - 1; // the page's position of the carrier
        p.documento = QString::number(a.comprobante);
        const ResultadoRecarga r = venta.ejecutar(p);
        QString linea = QStringLiteral("Recarga %1 (%2): ").arg(a.comprobante).arg(nombreOperador(a.servicio));
        // An empty estado is reported as no answer from the network; collected messages are joined
        // after a dash on the same line.
        linea += r.estado.isEmpty() ? QStringLiteral("sin respuesta de Red Ixó") : r.estado.simplified();
        if (!cajero.avisos.isEmpty()) linea += QStringLiteral(" — ") + cajero.avisos.join(QStringLiteral(" / "));
        c.liquidadas << linea;
    }
}

// Runs after liquidarRecargas, so it reports what the re-queries left open or unbooked. aplicada
// is the SQL condition shared with the next query: state 2, or state 99 with COD_OPERACION 2.
void Dia::conciliarRecargas(ConciliacionDelDia& c) {
    const QString aplicada =
        QStringLiteral("(t.RECARGA_ESTADO = 2 or (t.RECARGA_ESTADO = 99 and t.COD_OPERACION = 2))");
    Consulta& q = datos_.Query_Lee;
    {
        CierreConsulta cierre(q);
        q.setSql(QStringLiteral("select t.COMPROBANTE, t.COD_SERVICIO, t.TELEFONO, t.MONTO, t.RECARGA_ESTADO, "
                                "t.COD_OPERACION from TRANSACCIONES_RED_IXO t where t.TIPO_TRANSACCION = "
                                "'Recarga' and t.FECHA >= :desde and t.FECHA < :hasta and ((t.RECARGA_ESTADO "
                                "= 99 and t.COD_OPERACION is null) or (%1 and not exists (select 1 from "
                                "CAJA_DIARIA c where c.CODIGO_MOVIMIENTO = 8 and c.COMPROBANTE = "
                                "cast(t.COMPROBANTE as varchar(12))))) order by t.FECHA")
                     .arg(aplicada));
        abrirDelDia(q);
        for (; !q.fin(); q.siguiente()) {
            const qlonglong comprobante = q.entero(QStringLiteral("COMPROBANTE"));
            // A row is open when still at state 99 with no operation code; any other selected row
            // is an applied top-up without a code-8 entry.
            const bool abierta = q.campo(QStringLiteral("COD_OPERACION")).isNull() &&
                                 q.entero(QStringLiteral("RECARGA_ESTADO")) == 99;
            const QString nombre = nombreOperador(int(q.entero(QStringLiteral("COD_SERVICIO"))));
            const QString telefono = q.texto(QStringLiteral("TELEFONO"));
            const Dinero monto = q.dinero(QStringLiteral("MONTO"));
            if (abierta)
                agregar(c, Clase::DesconocidoAbierto, nombre, QString::number(comprobante), telefono, monto,
                        QStringLiteral("Recarga sin verificar: Red Ixó todavía no dice si se aplicó."),
                        QStringLiteral("\"Reconsulta\" del comprobante en \"Realizar Recarga\" más tarde; no "
                                       "venda otra al mismo teléfono antes."));
            else
                agregar(c, Clase::SinAsiento, nombre, QString::number(comprobante), telefono, monto,
                        QStringLiteral("Recarga aplicada; la caja diaria no la tiene."),
                        esHoy() ? QStringLiteral("\"Reconsulta\" del comprobante la asienta una vez cuando la caja "
                                                 "diaria esté disponible.")
                                : QStringLiteral("Es de un día ya cerrado: el módulo no la asienta; pásela al "
                                                 "encargado de la caja."));
        }
    }
    // Code-8 entries of the day that match no applied top-up; the numeric COMPROBANTE is cast to
    // varchar(12) to compare with the ledger's text column.
    CierreConsulta cierre(q);
    q.setSql(QStringLiteral("select c.COMPROBANTE, c.IMPORTE_EFECTIVO from CAJA_DIARIA c where "
                            "c.CODIGO_MOVIMIENTO = 8 and c.FECHA_HORA >= :desde and c.FECHA_HORA < :hasta and "
                            "not exists (select 1 from TRANSACCIONES_RED_IXO t where t.TIPO_TRANSACCION = "
                            "'Recarga' and cast(t.COMPROBANTE as varchar(12)) = c.COMPROBANTE and %1)")
                 .arg(aplicada));
    abrirDelDia(q);
    for (; !q.fin(); q.siguiente())
        agregar(c, Clase::AsientoSinRecarga, QStringLiteral("Recargas"), q.texto(QStringLiteral("COMPROBANTE")),
                QString(), q.dinero(QStringLiteral("IMPORTE_EFECTIVO")),
                QStringLiteral("Asiento de caja (código 8) sin recarga aplicada con ese comprobante."),
                QStringLiteral("Páselo al encargado de la caja con el comprobante."));
    // The previous statement is closed before the shared query takes the next SQL.
    q.cerrar();
    // Any comprobante appearing more than once among the day's code-8 entries becomes one
    // AsientoDoble line, showing the largest of its amounts.
    q.setSql(QStringLiteral("select COMPROBANTE, count(*) as N, max(IMPORTE_EFECTIVO) as IMPORTE from CAJA_DIARIA "
                            "where CODIGO_MOVIMIENTO = 8 and FECHA_HORA >= :desde and FECHA_HORA < :hasta "
                            "group by COMPROBANTE having count(*) > 1"));
    abrirDelDia(q);
    for (; !q.fin(); q.siguiente())
        agregar(c, Clase::AsientoDoble, QStringLiteral("Recargas"), q.texto(QStringLiteral("COMPROBANTE")), QString(),
                q.dinero(QStringLiteral("IMPORTE")),
                QStringLiteral("La caja diaria tiene %1 asientos (código 8) de esta recarga.")
                    .arg(q.entero(QStringLiteral("N"))),
                QStringLiteral("Páselo al encargado de la caja: solo uno corresponde."));
}

// Three groups of totals: applied top-ups per carrier from the table, bill payments and reversions
// per service summed from diario_ in memory, and the ledger's code 8 and 9 entries followed by
// their combined line.
void Dia::totales(ConciliacionDelDia& c) {
    Consulta& q = datos_.Query_Lee;
    {
        CierreConsulta cierre(q);
        q.setSql(QStringLiteral("select COD_SERVICIO, count(*) as N, sum(MONTO) as TOTAL from "
                                "TRANSACCIONES_RED_IXO where TIPO_TRANSACCION = 'Recarga' and FECHA >= :desde "
                                "and FECHA < :hasta and (RECARGA_ESTADO = 2 or (RECARGA_ESTADO = 99 and "
                                "COD_OPERACION = 2)) group by COD_SERVICIO order by COD_SERVICIO"));
        abrirDelDia(q);
        for (; !q.fin(); q.siguiente())
            c.totales.append({nombreOperador(int(q.entero(QStringLiteral("COD_SERVICIO")))), QStringLiteral("Recargas"),
                              int(q.entero(QStringLiteral("N"))), q.dinero(QStringLiteral("TOTAL"))});
    }
    // Bills: the journal keeps amounts as text, summed here.
    std::map<QString, std::pair<TotalDia, TotalDia>> porServicio;
    for (const FilaServicio& f : diario_) {
        // Only successful rows count; an unreadable amount adds to cantidad but adds zero to
        // monto.
        if (!f.aplicada) continue;
        auto& [pagos, reversiones] = porServicio[f.servicio];
        TotalDia& t = f.pago ? pagos : reversiones;
        ++t.cantidad;
        const Dinero m = f.monto.value_or(Dinero());
        // Reversions are subtracted, so their total is negative: two reversions of 1,000 give
        // -2,000.
        t.monto = f.pago ? t.monto + m : t.monto - m;
    }
    for (auto& [servicio, par] : porServicio) {
        par.first.servicio = par.second.servicio = nombreServicio(servicio);
        par.first.operacion = QStringLiteral("Pagos");
        par.second.operacion = QStringLiteral("Reversiones");
        c.totales.append(par.first);
        // A service gets a Pagos line as soon as it has any successful row, even with zero
        // payments; the Reversiones line appears only when some exist.
        if (par.second.cantidad > 0) c.totales.append(par.second);
    }
    CierreConsulta cierre(q);
    q.setSql(QStringLiteral("select CODIGO_MOVIMIENTO, count(*) as N, sum(IMPORTE_EFECTIVO) as TOTAL from "
                            "CAJA_DIARIA where CODIGO_MOVIMIENTO in (8, 9) and FECHA_HORA >= :desde and "
                            "FECHA_HORA < :hasta group by CODIGO_MOVIMIENTO order by CODIGO_MOVIMIENTO"));
    abrirDelDia(q);
    // The closing line adds both ledger groups; with no entries it still appears, with count 0 and
    // a zero amount.
    TotalDia caja{QStringLiteral("Caja diaria"), QStringLiteral("Total"), 0, Dinero()};
    for (; !q.fin(); q.siguiente()) {
        const bool recargas = q.entero(QStringLiteral("CODIGO_MOVIMIENTO")) == 8;
        TotalDia t{QStringLiteral("Caja diaria"),
                   recargas ? QStringLiteral("Recargas (código 8)") : QStringLiteral("Servicios (código 9)"),
                   int(q.entero(QStringLiteral("N"))), q.dinero(QStringLiteral("TOTAL"))};
        caja.cantidad += t.cantidad;
        caja.monto = caja.monto + t.monto;
        c.totales.append(t);
    }
    c.totales.append(caja);
}

QString celdaCsv(const QString& t) {
    // Quotes a cell only when it holds a comma, a double quote or a newline, doubling inner
    // quotes: a"b becomes "a""b".
    if (!t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('"')) && !t.contains(QLatin1Char('\n'))) return t;
    QString r = t;
    r.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// Amounts in CSV as plain decimals, for a spreadsheet.
QString montoCsv(Dinero d) {
    // Works in whole céntimos so the sign is written once: -12345 becomes -123.45, and 5 becomes
    // 0.05.
    const std::int64_t centimos = d.centimos();
    const std::int64_t a = centimos < 0 ? -centimos : centimos;
    return QStringLiteral("%1%2.%3").arg(centimos < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// Cashier-facing label of each class, shared by the text report and the CSV.
QString nombreClase(DiferenciaDia::Clase clase) {
    switch (clase) {
    case Clase::PagadoSinDiario: return QStringLiteral("Pagado en Red Ixó, sin registro en el diario");
    case Clase::SinAsiento: return QStringLiteral("Registrado, sin asiento en caja");
    case Clase::DesconocidoEnRed: return QStringLiteral("En la tienda, desconocido en Red Ixó");
    case Clase::MontoDistinto: return QStringLiteral("Monto distinto");
    case Clase::RevertidoSigueEnCaja: return QStringLiteral("Revertido en Red Ixó, sigue en caja");
    case Clase::RevertidoSoloEnTienda: return QStringLiteral("Revertido en la tienda, no en Red Ixó");
    case Clase::DesconocidoAbierto: return QStringLiteral("Resultado desconocido abierto");
    case Clase::AsientoSinRecarga: return QStringLiteral("Asiento sin recarga aplicada");
    case Clase::AsientoDoble: return QStringLiteral("Asentado más de una vez");
    }
    return {};
}

ConciliacionDelDia ConciliacionDia::ejecutar(QDate dia) {
    // Invalid and future dates are refused before anything is read.
    if (!dia.isValid()) throw ErrorConciliacion(QStringLiteral("La fecha de la conciliación no es válida."));
    if (dia > sesion_.reloj().hoy())
        throw ErrorConciliacion(QStringLiteral("No se puede conciliar un día que todavía no llega."));
    ConciliacionDelDia c;
    c.dia = dia;
    Dia d(sesion_, dia);
    const auto paso = [this](const QString& t) { avanzar(t); };
    try {
        avanzar(QStringLiteral("Diario de servicios"));
        d.leerDiarioServicios();
    } catch (const ErrorBaseDatos& e) {
        throw ErrorConciliacion(QStringLiteral("No se pudo leer el diario: %1. No se cambió nada.").arg(e.texto()));
    }
    // All network lists are read before liquidarRecargas, so a list failure stops the run before
    // any re-query can change a top-up.
    d.leerRed(paso);
    // Only top-up re-queries change anything, each as the cashier's would.
    d.liquidarRecargas(c, paso);
    // The ledger is read after the re-queries, so the ledger checks see any entries those
    // re-queries booked.
    avanzar(QStringLiteral("Caja diaria"));
    d.leerCajaServicios();
    d.conciliarServicios(c);
    d.conciliarRecargas(c);
    d.totales(c);
    return c;
}

QString textoConciliacion(const ConciliacionDelDia& c) {
    QString t;
    const FormatoRegional& f = FormatoRegional::actual();
    // Plain-text report: the date, the re-query lines, each difference with its advice, then the
    // totals table.
    t += QStringLiteral("Conciliación del %1\n\n").arg(f.fecha(c.dia));
    if (!c.liquidadas.isEmpty()) {
        t += QStringLiteral("Recargas reconsultadas:\n");
        for (const QString& l : c.liquidadas) t += QStringLiteral("  ") + l + QLatin1Char('\n');
        t += QLatin1Char('\n');
    }
    if (c.cuadra()) {
        t += QStringLiteral("Sin diferencias: Red Ixó, el diario y la caja diaria coinciden.\n");
    } else {
        t += QStringLiteral("Diferencias (%1):\n").arg(c.diferencias.size());
        for (const DiferenciaDia& d : c.diferencias) {
            t += QStringLiteral("- %1 | %2 | ref. %3%4 | %5\n")
                     .arg(nombreClase(d.clase), d.servicio, d.referencia.isEmpty() ? QStringLiteral("-") : d.referencia,
                          d.llave.isEmpty() ? QString() : QStringLiteral(" | llave %1").arg(d.llave),
                          colones(d.monto));
            t += QStringLiteral("    %1\n    Qué hacer: %2\n").arg(d.detalle, d.queHacer);
        }
    }
    t += QStringLiteral("\nTotales del día:\n");
    // Column width is the longest "servicio - operacion" label, the +3 counting the " - " joiner:
    // "Caja diaria" (11) and "Total" (5) give 19.
    qsizetype ancho = 0;
    for (const TotalDia& x : c.totales) ancho = std::max(ancho, x.servicio.size() + x.operacion.size() + 3);
    // Counts are right-aligned in 5 characters and amounts in 16, so the numbers line up under the
    // padded labels.
    for (const TotalDia& x : c.totales)
        t += QStringLiteral("  %1 %2 %3\n")
                 .arg((x.servicio + QStringLiteral(" - ") + x.operacion).leftJustified(ancho))
                 .arg(x.cantidad, 5)
                 .arg(colones(x.monto), 16);
    return t;
}

QString csvConciliacion(const ConciliacionDelDia& c) {
    // Three row kinds share the nine-column header, told apart by the tipo column; each kind
    // leaves the columns it lacks empty.
    QString t = QStringLiteral("tipo,diferencia,servicio,referencia,llave,monto,cantidad,detalle,que_hacer\n");
    for (const DiferenciaDia& d : c.diferencias)
        t += QStringList{QStringLiteral("diferencia"), celdaCsv(nombreClase(d.clase)), celdaCsv(d.servicio),
                         celdaCsv(d.referencia), celdaCsv(d.llave), montoCsv(d.monto), QString(),
                         celdaCsv(d.detalle), celdaCsv(d.queHacer)}
                 .join(QLatin1Char(',')) +
             QLatin1Char('\n');
    for (const QString& l : c.liquidadas)
        t += QStringLiteral("reconsulta,,,,,,,%1,\n").arg(celdaCsv(l));
    for (const TotalDia& x : c.totales)
        t += QStringList{QStringLiteral("total"), celdaCsv(x.operacion), celdaCsv(x.servicio), QString(), QString(),
                         montoCsv(x.monto), QString::number(x.cantidad), QString(), QString()}
                 .join(QLatin1Char(',')) +
             QLatin1Char('\n');
    return t;
}
