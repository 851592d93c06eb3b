/*
 * Turns a top-up answer into a fully converted journal row and writes it. Each numeric output
 * passes through entero or importe, which throw ErrorConversion naming the output. oCero first
 * maps empty outputs to zero, except for Servicio and ErrorCodigo, which must be present.
 * registrar then sets every column of one added row and posts it, cancelling the row on any
 * failure.
 */
#include "AsientoRecarga.h"

#include "common/Errores.h"
#include "data/ConjuntoDatos.h"

#include <limits>

namespace {
// INTEGER columns are 32-bit; DECIMAL(15,2) keeps thirteen whole digits.
constexpr qlonglong kMaximoEntero = std::numeric_limits<qint32>::max();
// The range of a 32-bit INTEGER column; entero rejects anything outside it, e.g. "2147483648",
// even though it parses.
constexpr qlonglong kMinimoEntero = std::numeric_limits<qint32>::min();
// importe rejects an absolute value of 10^13 or more, so at most thirteen whole digits pass:
// 9999999999999 is kept, 10000000000000 throws.
constexpr Dinero kMaximoImporte = Dinero::desdeColones(10'000'000'000'000LL);

ErrorConversion noConvierte(const char* salida, const QString& texto, const char* que) {
    return ErrorConversion(QStringLiteral("La respuesta de la red trae en %1 el valor \"%2\", que no es %3.")
                               .arg(QLatin1StringView(salida), texto, QLatin1StringView(que)),
                           texto);
}

// "Default 0": an empty output reads as "0".
QString oCero(const QString& texto) {
    return texto.isEmpty() ? QStringLiteral("0") : texto;
}

qlonglong entero(const char* salida, const QString& texto) {
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok || n < kMinimoEntero || n > kMaximoEntero) throw noConvierte(salida, texto, "un número entero");
    return n;
}

Dinero importe(const char* salida, const QString& texto, const FormatoRegional& f) {
    // Parsed by Dinero::leer under the given regional format; a text it cannot read gives no value
    // and throws.
    const auto d = Dinero::leer(texto, f);
    if (!d || *d >= kMaximoImporte || *d <= -kMaximoImporte) throw noConvierte(salida, texto, "un importe");
    return *d;
}

QDateTime fechaHora(const char* salida, const QString& texto, const FormatoRegional& f) {
    const QString t = texto.trimmed();
    // First the format's short date and long time joined by a space; failing that, a date alone,
    // taken at midnight.
    QDateTime dt = QDateTime::fromString(t, f.fechaCorta + QLatin1Char(' ') + f.horaLarga);
    if (!dt.isValid()) {
        const QDate d = f.leerFecha(t);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) throw noConvierte(salida, texto, "una fecha");
    return dt;
}
} // namespace

AsientoRecarga AsientoRecarga::desdeRespuesta(const ZNQws_recargas::ProcesoGeneralSalida& s,
                                              const QString& usuarioLogueado, const QDateTime& fecha,
                                              const FormatoRegional& f) {
    AsientoRecarga a;
    a.TIPO_TRANSACCION = s.Operacion;
    // Not wrapped in oCero: an empty Servicio fails conversion and throws, as does an empty
    // ErrorCodigo.
    a.COD_SERVICIO = entero("Servicio", s.Servicio);
    a.TELEFONO = entero("Telefono", oCero(s.Telefono));
    // The amount is read as a whole number of colones, so a text with a fraction, e.g. "1000.50",
    // throws here.
    const qlonglong monto = entero("Monto", oCero(s.Monto));
    a.MONTO = Dinero::desdeColones(monto);
    a.COD_VENDEDOR = s.Vendedor;
    a.COMPROBANTE = entero("Documento", oCero(s.Documento));
    // The answer's Fecha is parsed only when no fecha was given, so a malformed Fecha does not
    // stop a re-query row.
    a.FECHA = fecha.isValid() ? fecha : fechaHora("Fecha", s.Fecha, f);
    // Kept as text; an empty value becomes "0", like the numeric outputs.
    a.TRANSPROVEEDOR = oCero(s.TransProveedor);
    a.RECIBO = entero("Recibo", oCero(s.Recibo));
    a.SERIE = s.Serie;
    a.COMISION = QVariant::fromValue(importe("Comision", oCero(s.Comision), f));
    a.SALDO = QVariant::fromValue(importe("Saldo", oCero(s.Saldo), f));
    a.ERROR_CODIGO = entero("ErrorCodigo", s.ErrorCodigo);
    a.ERROR_DESCRIPCION = s.ErrorDes;
    a.RECARGA_ESTADO = entero("RecargaEstado", oCero(s.RecargaEstado));
    a.RECARGA_DETALLE = s.RecargaDetalle;
    a.USUARIO_LOGUEADO = usuarioLogueado;
    return a;
}

void AsientoRecarga::registrar(ConjuntoDatos& t) const {
    // The row is added before the try; from there every path either posts it or cancels it before
    // rethrowing.
    t.agregar();
    try {
        t.asignar(QStringLiteral("TIPO_TRANSACCION"), TIPO_TRANSACCION);
        t.asignar(QStringLiteral("COD_SERVICIO"), COD_SERVICIO);
        t.asignar(QStringLiteral("TELEFONO"), TELEFONO);
        t.asignar(QStringLiteral("MONTO"), QVariant::fromValue(MONTO));
        t.asignar(QStringLiteral("COD_VENDEDOR"), COD_VENDEDOR);
        t.asignar(QStringLiteral("COMPROBANTE"), COMPROBANTE);
        t.asignar(QStringLiteral("FECHA"), FECHA);
        t.asignar(QStringLiteral("TRANSPROVEEDOR"), TRANSPROVEEDOR);
        t.asignar(QStringLiteral("RECIBO"), RECIBO);
        t.asignar(QStringLiteral("SERIE"), SERIE);
        t.asignar(QStringLiteral("COMISION"), COMISION);
        t.asignar(QStringLiteral("SALDO"), SALDO);
        t.asignar(QStringLiteral("ERROR_CODIGO"), ERROR_CODIGO);
        t.asignar(QStringLiteral("ERROR_DESCRIPCION"), ERROR_DESCRIPCION);
        t.asignar(QStringLiteral("RECARGA_ESTADO"), RECARGA_ESTADO);
        t.asignar(QStringLiteral("RECARGA_DETALLE"), RECARGA_DETALLE);
        t.asignar(QStringLiteral("USUARIO_LOGUEADO"), USUARIO_LOGUEADO);
        t.publicar();
    } catch (...) {
        t.cancelar();
        throw;
    }
}
