#include "TicketRecarga.h"

#include "CanalTicket.h"
#include "PiezasTicket.h"
#include "common/Codigos.h"
#include "common/Dinero.h"
#include "common/Errores.h"
#include "common/Texto1252.h"

#include <optional>

using namespace PiezasTicket;

namespace {
// The values both prints share, already as printed text.
struct CuerpoRecarga {
    QString titulo;
    QString monto;
    QString fecha;
    std::optional<QString> hora; // the reprint has no time line
    QString usuario;
    QString telefono;
    QString comprobante;
};

// Only "Negrita", exactly, styles a heading. The mode bytes go in front before
// centring, so they count as columns and a styled line sits further left.
QByteArray encabezado(const QByteArray& texto, const QString& estilo) {
    if (estilo != QLatin1StringView("Negrita")) return Centrado(texto);
    return Centrado(QByteArray("\x1B\x21\x10") + texto) + QByteArray("\x1B\x21\x01");
}

QByteArray texto(QLatin1StringView etiqueta, const QString& valor) {
    return QByteArray(etiqueta.data(), etiqueta.size()) + aWin1252(valor);
}

void escribirRecarga(const QString& puerto, const CuerpoRecarga& c, const AjustesTicket& a) {
    CanalTicket canal(puerto);
    canal.linea(encabezado(aWin1252(c.titulo), a.estiloEncabezado1));
    canal.linea(
        encabezado(QByteArray("Monto de Recarga: ") + kSignoColon + aWin1252(c.monto), a.estiloEncabezado2));
    canal.linea(kGuiones);
    canal.linea(aWin1252(a.usuarioRed + QStringLiteral("  ") + a.nombreEntidad));
    canal.linea(texto(QLatin1StringView("Fecha: "), c.fecha));
    if (c.hora) canal.linea(texto(QLatin1StringView("Hora: "), *c.hora));
    canal.linea(texto(QLatin1StringView("Por: "), c.usuario));
    canal.linea(texto(QLatin1StringView("Correlativo: "), c.comprobante));
    canal.linea(kGuiones);
    canal.linea(texto(QLatin1StringView("Numero Recargado: (506) "), c.telefono));
    canal.linea(texto(QLatin1StringView("Numero Transaccion: "), c.comprobante));
    canal.linea(Centrado("Marque el numero gratis 1150 para"));
    canal.linea(Centrado("consultar su recarga"));
    canal.linea(kGuiones);
    canal.linea(Centrado(aWin1252(QStringLiteral("506") + c.telefono + QLatin1Char('-') + c.comprobante)));
    canal.linea(kGuiones);
    canal.linea(Centrado("Recarga por Red IXO"));
    canal.linea(Centrado("En caso de alguna consulta"));
    canal.linea(Centrado("llamar al 2290-4417"));
    canal.linea(kGuiones);
    avanceYCorte(canal);
    canal.cerrar();
}

QString entero(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// MONTO as stored: the data module hands decimals over as Dinero; a text (or a
// number from elsewhere) is read with the terminal's separators.
QString montoPlano(const QVariant& v, const FormatoRegional& f) {
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Dinero>()) return v.value<Dinero>().textoPlano(f);
    const QString t = v.toString();
    const auto d = Dinero::leer(t, f);
    if (!d) throw ErrorConversion(QStringLiteral("MONTO no es un monto válido: \"%1\"").arg(t), t);
    return d->textoPlano(f);
}

QString fecha(const QVariant& v, const FormatoRegional& f) {
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<QDate>()) return f.fecha(v.toDate());
    return f.fecha(v.toDateTime().date());
}
// Any code that names no carrier prints as the last one, as it always has.
QString tituloOperador(int codigo) {
    const Codigos::Operador* o = Codigos::operador(codigo);
    return QString::fromLatin1(o ? o->titulo : Codigos::operador(3)->titulo);
}

} // namespace

void EmitirTicket(const QString& puerto, const DatosTicketRecarga& d, const AjustesTicket& ajustes,
                  const FormatoRegional& f) {
    CuerpoRecarga c;
    c.titulo = tituloOperador(Codigos::codigoOperador(d.operador));
    c.monto = d.monto;
    c.fecha = f.fecha(d.momento.date());
    c.hora = f.hora(d.momento.time());
    c.usuario = d.usuarioLogueado;
    c.telefono = d.telefono;
    c.comprobante = QString::number(d.consecutivo);
    escribirRecarga(puerto, c, ajustes);
}

void imprimirReimpresionRecarga(const QString& puerto, const FilaTicket& fila, const AjustesTicket& ajustes,
                                const FormatoRegional& f) {
    // Everything is read before the port opens: a row that does not convert
    // prints nothing rather than half a ticket.
    CuerpoRecarga c;
    const QVariant servicio = fila(QStringLiteral("COD_SERVICIO"));
    const qlonglong codigo = servicio.isNull() ? 0 : servicio.toLongLong();
    c.titulo = tituloOperador(int(codigo));
    c.monto = montoPlano(fila(QStringLiteral("MONTO")), f);
    c.fecha = fecha(fila(QStringLiteral("FECHA")), f);
    c.usuario = fila(QStringLiteral("USUARIO_LOGUEADO")).toString();
    c.telefono = entero(fila(QStringLiteral("TELEFONO")));
    c.comprobante = entero(fila(QStringLiteral("COMPROBANTE")));
    escribirRecarga(puerto, c, ajustes);
}
