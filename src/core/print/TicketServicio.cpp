/*
 * Builds the bill-payment receipts one line at a time onto a CanalTicket opened on the port. Each
 * receipt writes the shared header, then its own body lines, then the amount lines through
 * montoTicket, and ends with the footer, the feed and cut, and cerrar. The date helpers turn
 * stored dates and periods into printed text, and ticketDeFila chooses which receipt, if any, a
 * history row gets. Every value is read through FilaTicket, so the layouts take any row source.
 */
#include "TicketServicio.h"

#include "CanalTicket.h"
#include "PiezasTicket.h"
#include "common/Dinero.h"
#include "common/Errores.h"
#include "common/Texto1252.h"

#include <QRegularExpression>

#include <array>

using namespace PiezasTicket;

namespace {
// A NULL or missing column gives empty text, so nothing is printed after the label.
QByteArray campo(const FilaTicket& fila, const char* columna) {
    return aWin1252(fila(QLatin1StringView(columna)).toString());
}

QString texto(const FilaTicket& fila, const char* columna) {
    return fila(QLatin1StringView(columna)).toString();
}

// A blank or incomplete stored date prints as nothing.
QByteArray fecha(const FilaTicket& fila, const char* columna) {
    return aWin1252(fechaTicket(texto(fila, columna)));
}

// Date and time in the terminal's regional format, separated by two spaces.
QByteArray fechaHora(const QDateTime& momento, const FormatoRegional& f) {
    return aWin1252(f.fecha(momento.date()) + QStringLiteral("  ") + f.hora(momento.time()));
}

// Lines 1 to 11 differ between the two receipts only in the collection point
// and the agreement name.
void cabecera(CanalTicket& canal, const char* puntoCobro, const char* convenio, const FilaTicket& fila,
              const QString& entidad, bool reversion, const QDateTime& momento, const FormatoRegional& f) {
    canal.linea("Ixo Prepago");
    canal.linea(aWin1252(QStringLiteral("Cédula Juridica: 3-101-604173")));
    canal.linea(QByteArray("PUNTO COBRO: ") + puntoCobro + " - " + aWin1252(entidad));
    // A line is written in both cases, so a reversal receipt has as many lines as a payment
    // receipt.
    canal.linea(reversion ? "** REVERSION **" : "  ");
    canal.linea("FECHA Y HORA:");
    canal.linea(fechaHora(momento, f));
    canal.linea("  ");
    canal.linea(kGuiones);
    canal.linea(QByteArray("CONVENIO: ") + convenio);
    canal.linea("COMPROBANTE DE PAGO: " + campo(fila, "NUMERO_RECIBO"));
    canal.linea(kGuiones);
}

void pie(CanalTicket& canal) {
    canal.linea("Estimado cliente cualquier gestion debe");
    canal.linea("realizarse el mismo dia en el que se");
    canal.linea("efectua el pago.");
    canal.linea("Para cualquier consulta o reclamo");
    canal.linea("comuniquese a");
    canal.linea("Red Ixo al 800-4419-627");
    avanceYCorte(canal);
}

// Labels are 20 columns, so every amount line is 39 wide.
QByteArray lineaMonto(const char* etiqueta, const FilaTicket& fila, const char* columna,
                      const FormatoRegional& f) {
    // Q_ASSERT is active only in debug builds, so a release build does not check a label of the
    // wrong length.
    Q_ASSERT(qstrlen(etiqueta) == 20);
    return etiqueta + montoTicket(fila, QLatin1StringView(columna), f);
}
} // namespace

QString NombreMes(const QString& mesCobro) {
    static const std::array<const char*, 12> kMeses = {"Enero",      "Febrero", "Marzo",     "Abril",
                                                       "Mayo",       "Junio",   "Julio",     "Agosto",
                                                       "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    bool ok = false;
    // The text is trimmed first, so " 3" reads as 3 and gives "Marzo". "13" gives empty text, and
    // "abc" throws.
    const int mes = mesCobro.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorConversion(QStringLiteral("MES_COBRO no es un número entero: \"%1\"").arg(mesCobro),
                              mesCobro);
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(kMeses[mes - 1]) : QString();
}

QString mesAlCobro(const QString& mesCobro) {
    // Blank text and bare separators return here, before the pattern or NombreMes sees them.
    if (fechaTicket(mesCobro).isEmpty()) return {};
    // The period as the network sends it; the stored text stays as it came.
    static const QRegularExpression kAnioMes(QStringLiteral("^[0-9]{4}([0-9]{2})$"));
    // "201412" captures "12" and gives "12/2014". A four-digit text such as "2014" does not match
    // and goes to NombreMes, where it is out of range and prints nothing.
    if (const auto m = kAnioMes.match(mesCobro); m.hasMatch()) {
        const int mes = m.captured(1).toInt();
        return mes >= 1 && mes <= 12 ? m.captured(1) + QLatin1Char('/') + mesCobro.left(4) : QString();
    }
    return NombreMes(mesCobro);
}

QString fechaTicket(const QString& fecha) {
    // The bill operations rewrite the network's dates by position, so a date
    // the network left out is stored as bare separators ("/", "//").
    if (fecha.trimmed().isEmpty()) return {};
    // "12//2014" splits into "12", "" and "2014". The empty piece means nothing is printed.
    // "01/03/2014" prints as it stands.
    if (fecha.contains(QLatin1Char('/')) &&
        fecha.split(QLatin1Char('/')).contains(QString())) // a piece is missing
        return {};
    return fecha;
}

QString fechaPeriodo(const QString& t) {
    // A payment stores its service dates already turned into day/month/year;
    // rewriting those again by position printed "20/2//01/0". Only the
    // network's eight-digit form is rewritten.
    static const QRegularExpression kAnioMesDia(QStringLiteral("^[0-9]{8}$"));
    if (!kAnioMesDia.match(t).hasMatch()) return fechaTicket(t);
    // "20140301" gives mid(6,2)="01", mid(4,2)="03" and left(4)="2014", which makes "01/03/2014".
    return t.mid(6, 2) + QLatin1Char('/') + t.mid(4, 2) + QLatin1Char('/') + t.left(4);
}

QByteArray montoTicket(const FilaTicket& fila, const QString& columna, const FormatoRegional& f) {
    const QVariant v = fila(columna);
    std::optional<Dinero> monto;
    // A Dinero value is used as it is. Any other non-NULL value is parsed with the terminal's
    // separators. NULL leaves monto empty and throws below.
    if (v.metaType() == QMetaType::fromType<Dinero>())
        monto = v.value<Dinero>();
    else if (!v.isNull())
        monto = Dinero::leer(v.toString(), f);
    if (!monto)
        throw ErrorConversion(QStringLiteral("%1 no es un monto válido: \"%2\"").arg(columna, v.toString()),
                              v.toString());
    // The currency sign byte goes in front of the formatted amount, and the two are right-aligned
    // together.
    return AlinearDerecha(kSignoColon + aWin1252(monto->formatear(f)));
}

void imprimirTicketTelefono(const QString& puerto, const FilaTicket& fila, const QString& entidad,
                            bool reversion, const QDateTime& momento, const FormatoRegional& f) {
    // Lines go to the port as they are built. A throw from a later line ends the receipt before
    // cerrar is reached.
    CanalTicket canal(puerto);
    cabecera(canal, "382", "ICE TELEFONIA", fila, entidad, reversion, momento, f);
    canal.linea("Nombre del Cliente: " + campo(fila, "NOMBRE"));
    canal.linea("  ");
    canal.linea("Telefono:     " + campo(fila, "NUMERO"));
    // NombreMes may throw here, after the header and the client lines are already written.
    canal.linea("Mes al Cobro: " + aWin1252(mesAlCobro(texto(fila, "MES_COBRO"))));
    canal.linea("Fecha Letura: " + fecha(fila, "FECHA_LECTURA"));
    canal.linea("Vencimiento:  " + fecha(fila, "FECHA_VENCIMIENTO"));
    canal.linea(kGuiones);
    canal.linea(lineaMonto("Tarifa Basica:      ", fila, "TARIFA_BASICA", f));
    canal.linea(lineaMonto("Excedente:          ", fila, "EXCEDENTE", f));
    canal.linea(lineaMonto("Interurbano:        ", fila, "INTERURBANO", f));
    canal.linea(lineaMonto("Internacional:      ", fila, "INTERNACIONAL", f));
    canal.linea(lineaMonto("Cargos Fijos:       ", fila, "CARGOS_FIJOS", f));
    canal.linea(lineaMonto("Otros Cargos:       ", fila, "OTROS_CARGOS", f));
    canal.linea(lineaMonto("Servicio 911:       ", fila, "NUEVE_ONCE", f));
    canal.linea(lineaMonto("Celular Pleno:      ", fila, "CELULAR_PLENO", f));
    canal.linea(lineaMonto("Celular Reducido:   ", fila, "CELULAR_REDUCIDO", f));
    canal.linea(lineaMonto("Monto Credito:      ", fila, "MONTO_CREDITO", f));
    canal.linea(kIguales);
    canal.linea(lineaMonto("Impuesto de Ventas: ", fila, "IMPUESTO", f));
    canal.linea(lineaMonto("TOTAL A PAGAR:      ", fila, "MONTO", f));
    canal.linea(kGuiones);
    pie(canal);
    canal.cerrar();
}

void imprimirTicketElectricidad(const QString& puerto, const FilaTicket& fila, const QString& entidad,
                                bool reversion, const QDateTime& momento, const FormatoRegional& f) {
    CanalTicket canal(puerto);
    cabecera(canal, "774", "ICE ELECTRICIDAD", fila, entidad, reversion, momento, f);
    canal.linea("NISE:               " + campo(fila, "NISE"));
    canal.linea("Nombre del Cliente: " + campo(fila, "NOMBRE"));
    canal.linea("Numero del Cliente: " + campo(fila, "CLIENTE_REDIXO"));
    canal.linea("Localizacion:       " + campo(fila, "LOCALIZADOR"));
    canal.linea("Numero de Medidor:  " + campo(fila, "MEDIDOR"));
    canal.linea("Numero Factura ICE: " + campo(fila, "FACTURA"));
    // PERIODO is printed as stored through fechaTicket. Unlike the service dates, it is not
    // rewritten.
    canal.linea("Ano-Mes Facturado:  " + fecha(fila, "PERIODO"));
    canal.linea("Fecha Vencimiento:  " + fecha(fila, "FECHA_VENCIMIENTO"));
    canal.linea("Consumo KWH/Mes:    " + campo(fila, "CONSUMO"));
    // Eight-digit network dates are reordered. Dates stored as day/month/year pass through
    // unchanged.
    canal.linea("Servicio desde:     " + aWin1252(fechaPeriodo(texto(fila, "FECHA_DESDE"))));
    canal.linea("Servicio hasta:     " + aWin1252(fechaPeriodo(texto(fila, "FECHA_HASTA"))));
    canal.linea("Lectura anterior:   " + campo(fila, "LECTURA_ANTERIOR"));
    canal.linea("Lectura actual:     " + campo(fila, "LECTURA_ACTUAL"));
    canal.linea(kGuiones);
    canal.linea(lineaMonto("Monto Facturado:    ", fila, "MONTO_FACTURADO", f));
    canal.linea(lineaMonto("Impuesto Ventas:    ", fila, "IMPUESTO", f));
    canal.linea(lineaMonto("Impuesto Bomberos:  ", fila, "IMPUESTO_BOMBEROS", f));
    canal.linea(lineaMonto("TOTAL A PAGAR:      ", fila, "MONTO", f));
    canal.linea(kGuiones);
    // The extra blank line sits only on the electricity receipt, before the footer.
    canal.linea("  ");
    pie(canal);
    canal.cerrar();
}

TicketServicio ticketDeFila(const QVariant& codServicio, const QVariant& tipoTransaccion,
                            const QVariant& codError) {
    // A NULL service code is checked before anything else and gives Ninguno whatever the other two
    // values are.
    if (codServicio.isNull()) return TicketServicio::Ninguno;
    const QString servicio = codServicio.toString();
    const QString tipo = tipoTransaccion.toString();
    const bool pago = tipo == QLatin1StringView("Pago");
    const bool reversion = tipo == QLatin1StringView("Reversion");
    // The comparisons are exact, so " 25" or "Pago " gives NoDisponible.
    const bool conRecibo =
        (servicio == QLatin1StringView("25") || servicio == QLatin1StringView("27")) && (pago || reversion);
    if (!conRecibo) return TicketServicio::NoDisponible;
    // A receipt says the money moved: a refused operation, or one whose answer
    // never came, would print as if it had.
    if (codError.isNull()) return TicketServicio::SinDesenlace;
    bool esEntero = false;
    // "05" parses to 5 and "abc" fails to parse. Either one gives NoCompletada.
    if (codError.toString().trimmed().toInt(&esEntero) != 0 || !esEntero) return TicketServicio::NoCompletada;
    const bool telefono = servicio == QLatin1StringView("25");
    // Only code "25" is telephony. The conRecibo test has already limited the remaining codes to
    // "27", which is electricity.
    if (pago) return telefono ? TicketServicio::Telefono : TicketServicio::Electricidad;
    return telefono ? TicketServicio::TelefonoReversion : TicketServicio::ElectricidadReversion;
}
