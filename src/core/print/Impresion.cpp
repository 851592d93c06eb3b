#include "Impresion.h"

#include "Cajon.h"
#include "TicketRecarga.h"
#include "TicketServicio.h"
#include "common/Cajero.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"

#include <QDateTime>
#include <QVariantHash>

namespace {
const QString kTituloReimpresion = QStringLiteral("Reimprimir Ticket");
const QString kTicketNoDisponible = QStringLiteral("Ticket no disponible.");

bool hayFila(const ConjuntoDatos& c) {
    return c.activo() && !c.vacio() && !c.fin();
}

// The journal's rows of a top-up: the sale and its re-queries ("Saldo" is a
// balance query, with no airtime sold).
bool esRecarga(const QString& tipoTransaccion) {
    return tipoTransaccion == QLatin1StringView("Recarga") ||
           tipoTransaccion == QLatin1StringView("Reconsulta");
}
} // namespace

AjustesTicket LeerAjustesTicket(const ConjuntoDatos& TConfig) {
    const FilaTicket fila = FilaActual(TConfig);
    const auto texto = [&](const char* columna) { return fila(QLatin1StringView(columna)).toString(); };
    AjustesTicket a;
    a.estiloEncabezado1 = texto("ESTILO_ENC_1");
    a.estiloEncabezado2 = texto("ESTILO_ENC_2");
    a.usuarioRed = texto("RED_IXO_USUARIO");
    a.nombreEntidad = texto("RED_IXO_NOMBRE_ENTIDAD");
    a.entidad = texto("RED_IXO_ENTIDAD");
    a.modeloEpson = texto("MODELO_EPSON");
    return a;
}

FilaTicket FilaActual(const ConjuntoDatos& conjunto) {
    return [&conjunto](const QString& columna) {
        if (!hayFila(conjunto) || conjunto.indiceColumna(columna) < 0) return QVariant();
        return conjunto.valor(columna);
    };
}

void btnReimprimirTicketClick(TRDatos& datos, const Terminal& terminal, Cajero& cajero) {
    if (!hayFila(datos.TTransacciones)) {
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
    ImprimirReimpresionRecarga(
        terminal.PuertoTicket, [&fila](const QString& c) { return fila.value(c); },
        LeerAjustesTicket(datos.TConfig));
}

void EmitirTicketTelefonoCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                            const QDateTime& momento) {
    ImprimirTicketTelefono(terminal.PuertoTicket, FilaActual(datos.TServicios),
                           LeerAjustesTicket(datos.TConfig).entidad, reversion, momento);
}

void EmitirTicketElectiricidadCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                                 const QDateTime& momento) {
    ImprimirTicketElectricidad(terminal.PuertoTicket, FilaActual(datos.TServicios),
                               LeerAjustesTicket(datos.TConfig).entidad, reversion, momento);
}

void btnReimprimeTicketClick(TRDatos& datos, const Terminal& terminal, Cajero& cajero,
                             const QDateTime& momento) {
    const FilaTicket fila = FilaActual(datos.TServicios);
    const bool pago = fila(QStringLiteral("TIPO_TRANSACCION")).toString() == QLatin1StringView("Pago");
    switch (TicketDeFila(fila(QStringLiteral("COD_SERVICIO")), fila(QStringLiteral("TIPO_TRANSACCION")),
                         fila(QStringLiteral("COD_ERROR")))) {
    case TicketServicio::Ninguno:
        return;
    case TicketServicio::Telefono:
        EmitirTicketTelefonoCS(datos, terminal, false, momento);
        return;
    case TicketServicio::TelefonoReversion:
        EmitirTicketTelefonoCS(datos, terminal, true, momento);
        return;
    case TicketServicio::Electricidad:
        EmitirTicketElectiricidadCS(datos, terminal, false, momento);
        return;
    case TicketServicio::ElectricidadReversion:
        EmitirTicketElectiricidadCS(datos, terminal, true, momento);
        return;
    case TicketServicio::NoDisponible:
        cajero.aviso(
            Icono::Error, kTicketNoDisponible,
            QStringLiteral("Solo se pueden emitir tickets correspondientes a \"Pagos\" ó \"Reversiones\"."));
        return;
    case TicketServicio::NoCompletada:
        cajero.aviso(Icono::Advertencia, kTicketNoDisponible,
                     (pago ? QStringLiteral("Este pago no fue completado por la red (código %1); no tiene "
                                            "comprobante.")
                           : QStringLiteral("Esta reversión no fue completada por la red (código %1); no "
                                            "tiene comprobante."))
                         .arg(fila(QStringLiteral("COD_ERROR")).toString()));
        return;
    case TicketServicio::SinDesenlace:
        cajero.aviso(
            Icono::Advertencia, kTicketNoDisponible,
            pago ? QStringLiteral("Todavía no se sabe si la red aplicó este pago; no tiene comprobante. "
                                  "Resuélvalo primero con una \"Reconsulta\".")
                 : QStringLiteral("Todavía no se sabe si la red aplicó esta reversión; no tiene "
                                  "comprobante. Resuélvala primero con una \"Reconsulta\" del pago."));
        return;
    }
}

void AbreCajon(TRDatos& datos, const Terminal& terminal) {
    AbreCajon(terminal.PuertoTicket, LeerAjustesTicket(datos.TConfig).modeloEpson);
}
