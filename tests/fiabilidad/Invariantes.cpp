/*
 * Checks a fault-injection run after it has finished. revisarInvariantes first queries the
 * database through isql for rows that break rules between the ledger and the recharge and service
 * journals. It then counts the money requests the network simulator recorded. Last, it asks the
 * network, through the session's two services, what it applied and compares that with the ledger.
 * Each check raises the Revision's count, and each failure adds a message naming the rule with the
 * offending count or key. probarConexion is called before each group of network queries.
 */
#include "Invariantes.h"

#include "BaseDePrueba.h"
#include "SimuladorRed.h"
#include "common/Dinero.h"
#include "net/ZNQws_recargas.h"
#include "net/ZNQws_servicios.h"
#include "sesion/Sesion.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

namespace {
// isql's text of one value.
QString valor(const BaseDePrueba& base, const QString& select) {
    // Heading and list output are off so only the value remains, and trimming drops isql's
    // padding.
    return base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
}

// Rows of a select as isql prints them with `|` between columns, one per line.
QStringList filas(const BaseDePrueba& base, const QString& select) {
    // Blank lines are dropped and each kept line is trimmed, so a select with no rows gives an
    // empty list.
    const QString t = base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select));
    QStringList r;
    for (const QString& l : t.split(QLatin1Char('\n'))) {
        const QString f = l.trimmed();
        if (!f.isEmpty()) r << f;
    }
    return r;
}

// An element's text in a request body, whatever its prefix.
QString elemento(const QString& cuerpo, const char* nombre) {
    // The optional prefix is word characters, dots or dashes before a colon, and attributes may
    // follow after whitespace. The capture runs to the next '<'. For example, <ns1:Documento
    // id="x"> 123 </ns1:Documento> gives "123". An element that holds child elements gives empty
    // text, and no match gives an empty string.
    const QRegularExpression re(
        QStringLiteral("<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?>([^<]*)<").arg(QLatin1StringView(nombre)));
    const auto m = re.match(cuerpo);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

struct Revisor {
    const BaseDePrueba& base;
    Revision r;

    // `select` counts the rows that break the rule.
    void ninguna(const QString& regla, const QString& select) {
        ++r.comprobaciones;
        const QString n = valor(base, select);
        // Any text other than exactly "0" counts as a violation, including empty output or an isql
        // error message, and that text goes into the message.
        if (n != QLatin1String("0")) r.violaciones << QStringLiteral("%1: %2").arg(regla, n);
    }
    void cumple(bool ok, const QString& regla) {
        ++r.comprobaciones;
        if (!ok) r.violaciones << regla;
    }
};

// Normalised references: the ledger pads them to twelve digits.
const QString kRefCaja = QStringLiteral("trim(leading '0' from c.COMPROBANTE)");
} // namespace

Revision revisarInvariantes(const BaseDePrueba& base, const SimuladorRed& red, Sesion& sesion) {
    Revisor v{base, {}};

    // The ledger against the journals.
    v.ninguna(
        QStringLiteral("asiento de recarga sin su recarga aplicada"),
        QStringLiteral("select count(*) from CAJA_DIARIA c where c.CODIGO_MOVIMIENTO = 8 and not exists "
                       "(select 1 from TRANSACCIONES_RED_IXO t where t.TIPO_TRANSACCION = 'Recarga' and "
                       "cast(t.COMPROBANTE as varchar(20)) = c.COMPROBANTE and (t.RECARGA_ESTADO = 2 or "
                       "(t.RECARGA_ESTADO = 99 and t.COD_OPERACION = 2)))"));
    // The group counts duplicated COMPROBANTE values, not extra rows: three rows for one value add
    // 1.
    v.ninguna(
        QStringLiteral("recarga asentada dos veces"),
        QStringLiteral("select count(*) from (select COMPROBANTE from CAJA_DIARIA where CODIGO_MOVIMIENTO "
                       "= 8 group by COMPROBANTE having count(*) > 1)"));
    v.ninguna(
        QStringLiteral("asiento de pago sin su fila Pago"),
        QStringLiteral("select count(*) from CAJA_DIARIA c where c.CODIGO_MOVIMIENTO = 9 and not exists "
                       "(select 1 from SERVICIOS_REDIXO p where p.TIPO_TRANSACCION = 'Pago' and p.COD_ERROR "
                       "in ('0', '00') and trim(leading '0' from p.REFERENCIA) = %1)")
            .arg(kRefCaja));
    v.ninguna(
        QStringLiteral("pago asentado dos veces"),
        QStringLiteral("select count(*) from (select COMPROBANTE from CAJA_DIARIA where CODIGO_MOVIMIENTO "
                       "= 9 group by COMPROBANTE having count(*) > 1)"));
    // This rule and the next check each other: every successful Reversion needs a code-9 row with
    // zero cash and a concept starting with 'Reversion - ', and every zero-cash code-9 row needs a
    // successful Reversion. Both '0' and '00' count as success.
    v.ninguna(
        QStringLiteral("reversión aplicada sin anular su asiento"),
        QStringLiteral("select count(*) from SERVICIOS_REDIXO r where r.TIPO_TRANSACCION = 'Reversion' and "
                       "r.COD_ERROR in ('0', '00') and not exists (select 1 from CAJA_DIARIA c where "
                       "c.CODIGO_MOVIMIENTO = 9 and %1 = trim(leading '0' from r.REFERENCIA) and "
                       "c.IMPORTE_EFECTIVO = 0 and c.CONCEPTO starting with 'Reversion - ')")
            .arg(kRefCaja));
    v.ninguna(QStringLiteral("asiento anulado sin reversión aplicada"),
              QStringLiteral("select count(*) from CAJA_DIARIA c where c.CODIGO_MOVIMIENTO = 9 and "
                             "c.IMPORTE_EFECTIVO = 0 and not exists (select 1 from SERVICIOS_REDIXO r where "
                             "r.TIPO_TRANSACCION = 'Reversion' and r.COD_ERROR in ('0', '00') and "
                             "trim(leading '0' from r.REFERENCIA) = %1)")
                  .arg(kRefCaja));

    // Values always written.
    v.ninguna(
        QStringLiteral("recarga con un valor nulo"),
        QStringLiteral("select count(*) from TRANSACCIONES_RED_IXO where TIPO_TRANSACCION = 'Recarga' and "
                       "(COD_SERVICIO is null or TELEFONO is null or MONTO is null or COMPROBANTE is null "
                       "or FECHA is null or RECARGA_ESTADO is null or USUARIO_LOGUEADO is null)"));
    // REFERENCIA is required only on Pago or Reversion rows with a success code.
    v.ninguna(
        QStringLiteral("fila de servicio con un valor nulo"),
        QStringLiteral("select count(*) from SERVICIOS_REDIXO where TIPO_TRANSACCION is null or "
                       "COD_SERVICIO is null or FECHA_TRANSACCION is null or (TIPO_TRANSACCION in "
                       "('Pago', 'Reversion') and (LLAVE is null or MONTO is null or LLAVE_PAGO is null "
                       "or (COD_ERROR in ('0', '00') and REFERENCIA is null)))"));
    v.ninguna(
        QStringLiteral("asiento con un valor nulo"),
        QStringLiteral("select count(*) from CAJA_DIARIA where CODIGO_MOVIMIENTO in (8, 9) and "
                       "(COMPROBANTE is null or IMPORTE_EFECTIVO is null or CONCEPTO is null or USUARIO "
                       "is null)"));
    // Rows in state 99 must carry COD_OPERACION.
    v.ninguna(
        QStringLiteral("resultado desconocido sin liquidar"),
        QStringLiteral("select count(*) from TRANSACCIONES_RED_IXO where TIPO_TRANSACCION = 'Recarga' and "
                       "RECARGA_ESTADO = 99 and COD_OPERACION is null"));
    v.ninguna(QStringLiteral("pago o reversión desconocidos sin liquidar"),
              QStringLiteral("select count(*) from SERVICIOS_REDIXO where TIPO_TRANSACCION in ('Pago', "
                             "'Reversion') and COD_ERROR is null"));

    // No money request twice on its own.
    QMap<QString, int> recargas, pagos, reversiones;
    // Each recorded request is a JSON object with operacion and cuerpo. ProcesoGeneral counts only
    // when its Operacion element is Recarga, keyed by Documento; pagos and reversiones are keyed
    // by Referencia. Requests without the element all share the empty key.
    for (const auto& p : red.peticiones()) {
        const QJsonObject o = p.toObject();
        const QString op = o.value(QStringLiteral("operacion")).toString();
        const QString cuerpo = o.value(QStringLiteral("cuerpo")).toString();
        if (op == QLatin1String("ProcesoGeneral") &&
            elemento(cuerpo, "Operacion") == QLatin1String("Recarga"))
            ++recargas[elemento(cuerpo, "Documento")];
        else if (op == QLatin1String("PagarServicio"))
            ++pagos[elemento(cuerpo, "Referencia")];
        else if (op == QLatin1String("ReversarServicio"))
            ++reversiones[elemento(cuerpo, "Referencia")];
    }
    // Each key must have been sent exactly once; QMap walks the keys in sorted order, so messages
    // come out in a stable order.
    for (auto it = recargas.begin(); it != recargas.end(); ++it)
        v.cumple(it.value() == 1,
                 QStringLiteral("recarga %1 enviada %2 veces").arg(it.key()).arg(it.value()));
    for (auto it = pagos.begin(); it != pagos.end(); ++it)
        v.cumple(it.value() == 1,
                 QStringLiteral("pago de la fila %1 enviado %2 veces").arg(it.key()).arg(it.value()));

    // What the network applied, asked of the network.
    sesion.probarConexion(Sesion::Servicio::Recargas);
    // The requests were counted above, before this loop, so these Reconsulta calls do not add to
    // those counts.
    for (auto it = recargas.begin(); it != recargas.end(); ++it) {
        ZNQws_recargas::tipoTransaccion t;
        t.Operacion = QStringLiteral("Reconsulta");
        t.Servicio = QStringLiteral("1");
        t.Vendedor = QStringLiteral("revisor");
        t.Documento = it.key();
        t.Monto = QStringLiteral("0");
        t.Fecha = QStringLiteral("12/12/2026");
        const auto s = sesion.HTTPRIO1_Recargas().ProcesoGeneral(sesion.credenciales(), t);
        // State "2" counts as applied and needs exactly one code-8 ledger row for the document.
        // Any other state needs none.
        const bool aplicada = s.RecargaEstado.trimmed() == QLatin1String("2");
        const QStringList asientos = filas(
            base, QStringLiteral("select IMPORTE_EFECTIVO from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8 and "
                                 "COMPROBANTE = '%1'")
                      .arg(it.key()));
        v.cumple(aplicada ? asientos.size() == 1 : asientos.isEmpty(),
                 QStringLiteral("recarga %1 %2 con %3 asientos")
                     .arg(it.key(), aplicada ? QStringLiteral("aplicada") : QStringLiteral("no aplicada"))
                     .arg(asientos.size()));
    }
    sesion.probarConexion(Sesion::Servicio::Servicios);
    const auto lista = sesion.HTTPRIO1_Servicios().TransaccionesServicio(QString(), QStringLiteral("N"),
                                                                         QString(), sesion.credenciales());
    // Without a transaction list, no payment is checked against the ledger.
    if (lista.transacciones)
        for (const auto& p : lista.transacciones->transaccionResulta) {
            // References with this prefix are skipped.
            if (p.referencia.startsWith(QLatin1String("6000"))) continue; // paid before the shop's day
            const QStringList asientos = filas(
                base, QStringLiteral("select IMPORTE_EFECTIVO from CAJA_DIARIA c where CODIGO_MOVIMIENTO "
                                     "= 9 and %1 = '%2'")
                          .arg(kRefCaja, p.referencia));
            const bool revertido = p.estado == QLatin1String("R");
            const auto total = Dinero::leer(p.total);
            // A payment needs exactly one ledger row and a total that parses. A reverted payment
            // (estado 'R') must read as a default Dinero; any other must equal the network's
            // total, so a cash value that fails to parse fails the check.
            const bool bien =
                asientos.size() == 1 && total && Dinero::leer(asientos[0]) == (revertido ? Dinero() : *total);
            v.cumple(bien, QStringLiteral("pago %1 (%2) con asientos [%3]")
                               .arg(p.referencia, p.estado, asientos.join(QLatin1Char(','))));
        }
    return v.r;
}
