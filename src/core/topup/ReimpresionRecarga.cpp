#include "ReimpresionRecarga.h"

#include "common/Cajero.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "print/TicketRecarga.h"

#include <QVariantHash>

namespace {
const QString kTituloReimpresion = QStringLiteral("Reimprimir Ticket");

// The journal's rows of a top-up: the sale and its re-queries ("Saldo" is a
// balance query, with no airtime sold).
bool esRecarga(const QString& tipoTransaccion) {
    return tipoTransaccion == QLatin1StringView("Recarga") ||
           tipoTransaccion == QLatin1StringView("Reconsulta");
}
} // namespace

void reimprimirRecarga(TRDatos& datos, const Terminal& terminal, Cajero& cajero) {
    if (!hayFilaActual(datos.TTransacciones)) {
        cajero.aviso(Icono::Informacion, kTituloReimpresion,
                     QStringLiteral("No hay ninguna recarga en el historial para reimprimir."));
        return;
    }
    // A receipt says the airtime was sold: only a voucher the network
    // confirmed, by the top-up itself or a later re-query of it, gets one. A
    // balance query (voucher 0, state 2) or a failed or unverified top-up
    // would otherwise print as a sale.
    const QVariant comprobante = datos.TTransacciones.valor(QStringLiteral("COMPROBANTE"));
    const QVariant tipo = datos.TTransacciones.valor(QStringLiteral("TIPO_TRANSACCION"));
    if (!esRecarga(tipo.toString())) {
        cajero.aviso(
            Icono::Advertencia, kTituloReimpresion,
            QStringLiteral("La transacción \"%1\" no es una recarga; no tiene ticket.").arg(tipo.toString()));
        return;
    }
    if (comprobante.isNull() || comprobante.toLongLong() <= 0) {
        cajero.aviso(Icono::Advertencia, kTituloReimpresion,
                     QStringLiteral("La recarga no tiene comprobante de la red; no tiene ticket."));
        return;
    }
    // The ticket is printed from the journal rows found by the voucher, not
    // from the grid's copy. They are read before the port opens, so a lookup
    // that fails or finds nothing leaves the port (and a file port's last
    // ticket) alone.
    QVariantHash fila;
    {
        Consulta& q = datos.Query_Lee;
        CierreConsulta cierre(q);
        q.setSql(QStringLiteral("select * from TRANSACCIONES_RED_IXO where COMPROBANTE = :comprobante "
                                "order by ID_TRANSACCION"));
        q.setParametro(QStringLiteral("comprobante"), QVariant(comprobante.toLongLong()));
        q.abrir();
        if (q.fin()) {
            cajero.aviso(Icono::Advertencia, kTituloReimpresion,
                         QStringLiteral("La recarga con comprobante %1 ya no está registrada; "
                                        "no se puede reimprimir su ticket.")
                             .arg(comprobante.toString()));
            return;
        }
        // The sale's own row tells what was sold, when and by whom; a
        // re-query's row stands in for it only when the journal lacks it.
        QVariantHash venta, reconsulta;
        bool confirmada = false;
        for (; !q.fin(); q.siguiente()) {
            const QString t = q.campo(QStringLiteral("TIPO_TRANSACCION")).toString();
            if (!esRecarga(t)) continue;
            const bool confirma = q.campo(QStringLiteral("RECARGA_ESTADO")).toLongLong() == 2;
            confirmada |= confirma;
            QVariantHash& destino = t == QLatin1StringView("Recarga") ? venta : reconsulta;
            if (!destino.isEmpty() || (&destino == &reconsulta && !confirma)) continue;
            for (const char* c :
                 {"COD_SERVICIO", "MONTO", "FECHA", "USUARIO_LOGUEADO", "TELEFONO", "COMPROBANTE"})
                destino.insert(QLatin1StringView(c), q.campo(QLatin1StringView(c)));
        }
        if (!confirmada) {
            cajero.aviso(
                Icono::Advertencia, kTituloReimpresion,
                QStringLiteral("La recarga con comprobante %1 no fue confirmada por la red; no tiene "
                               "ticket. Si está \"Sin Verificar\", haga primero una Reconsulta.")
                    .arg(comprobante.toString()));
            return;
        }
        fila = venta.isEmpty() ? reconsulta : venta;
    }
    imprimirReimpresionRecarga(
        terminal.PuertoTicket, [&fila](const QString& c) { return fila.value(c); },
        leerAjustesTicket(datos.TConfig));
}
