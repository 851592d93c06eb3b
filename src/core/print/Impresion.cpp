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
    // The ticket is printed from the journal row found by its voucher, not from
    // the grid's copy. The row is read before the port opens, so a lookup that
    // fails or finds nothing leaves the port (and a file port's last ticket) alone.
    const QVariant comprobante = datos.TTransacciones.valor(QStringLiteral("COMPROBANTE"));
    QVariantHash fila;
    {
        Consulta& q = datos.Query_Lee;
        CierreConsulta cierre(q);
        q.setSql(QStringLiteral("select * from TRANSACCIONES_RED_IXO where COMPROBANTE = :comprobante"));
        q.setParametro(QStringLiteral("comprobante"),
                       comprobante.isNull() ? QVariant() : QVariant(comprobante.toLongLong()));
        q.abrir();
        if (q.fin()) {
            cajero.aviso(Icono::Advertencia, kTituloReimpresion,
                         QStringLiteral("La recarga con comprobante %1 ya no está registrada; "
                                        "no se puede reimprimir su ticket.")
                             .arg(comprobante.toString()));
            return;
        }
        for (const char* c :
             {"COD_SERVICIO", "MONTO", "FECHA", "USUARIO_LOGUEADO", "TELEFONO", "COMPROBANTE"})
            fila.insert(QLatin1StringView(c), q.campo(QLatin1StringView(c)));
        // A receipt says the airtime was sold: only a voucher the network
        // confirmed (the top-up itself, or a later re-query of it) gets one.
        // A failed or unverified top-up would otherwise print as a sale.
        bool confirmada = false;
        for (; !q.fin() && !confirmada; q.siguiente())
            confirmada = q.campo(QStringLiteral("RECARGA_ESTADO")).toLongLong() == 2;
        if (!confirmada) {
            cajero.aviso(
                Icono::Advertencia, kTituloReimpresion,
                QStringLiteral("La recarga con comprobante %1 no fue confirmada por la red; no tiene "
                               "ticket. Si está \"Sin Verificar\", haga primero una Reconsulta.")
                    .arg(comprobante.toString()));
            return;
        }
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

void chAbreCajonRedIxoClick(TRDatos& datos, Terminal& terminal, bool marcado) {
    chAbreCajonRedIxoClick(datos.archivoIni(), terminal, marcado);
}
