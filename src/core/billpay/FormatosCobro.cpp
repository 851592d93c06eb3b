/*
 * Helpers shared by the bill operations. A private integer reader backs the error-code,
 * service-code and key-type readers, and it throws ErrorConversion on any text that is not an
 * integer. Network dates are rewritten by slicing at fixed positions. The remaining routines write
 * warnings and detail lines to the Cajero. The two failure reporters add the same detail log line,
 * stamped with the session's hour, so every reported failure leaves the same trace in the log.
 */
#include "FormatosCobro.h"

#include "common/Codigos.h"

#include "common/Cajero.h"
#include "common/Errores.h"
#include "net/ConexionRedIxo.h"
#include "sesion/Sesion.h"

namespace {
// Trims before parsing, so " 00 " reads as 0. The untrimmed text goes into the error, so the
// message shows what was received. `que` names the field in the message.
int entero(const QString& texto, const QString& que) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorConversion(QStringLiteral("'%1' no es un valor entero válido (%2)").arg(texto, que),
                              texto);
    return n;
}
} // namespace

bool procedimientoExitoso(const QString& codigo) {
    return entero(codigo, QStringLiteral("código de error")) == 0;
}

int codigoServicio(const QString& servicio) {
    return entero(servicio, QStringLiteral("código de servicio"));
}

QString RetornaFechaPeriodoCS(const QString& texto) {
    // Example: "202403" gives mid(4,2) = "03" and mid(0,4) = "2024", so the result is "03/2024".
    return texto.mid(4, 2) + QLatin1Char('/') + texto.mid(0, 4);
}

QString RetornaFechaVenceCS(const QString& texto) {
    // Example: "20240315" gives "15" + "/" + "03" + "/" + "2024", which is "15/03/2024".
    return texto.mid(6, 2) + QLatin1Char('/') + texto.mid(4, 2) + QLatin1Char('/') + texto.mid(0, 4);
}

QString RetornaTipoLlave(const QString& codigo) {
    // Without accents, unlike the page's captions: the network's names.
    const Codigos::TipoLlave* t = Codigos::tipoLlave(entero(codigo, QStringLiteral("tipo de llave")));
    // A null entry from Codigos::tipoLlave, for an integer with no key type, gives an empty name.
    // The `red` text is read as Latin-1.
    return t ? QString::fromLatin1(t->red) : QString();
}

bool validarLongitudTipoLlave(int tipoLlave, const QString& llave, Cajero& cajero) {
    static constexpr int kLargos[] = {11, 22, 7};
    static const QString kNombres[] = {QStringLiteral("Factura"), QStringLiteral("Localización"),
                                       QStringLiteral("NISE")};
    // The range check comes first so that indexing kLargos and kNombres below stays within their
    // three entries. A negative index stands for no key type chosen.
    if (tipoLlave < 0 || tipoLlave > 2) {
        // After a change of service no key type is chosen; a query without one
        // would go out with an empty TipoLlave.
        cajero.aviso(Icono::Advertencia, QStringLiteral("Verifique la Llave."),
                     QStringLiteral("Seleccione el \"Tipo de Servicio\" de la llave: Factura, Localización o "
                                    "NISE."));
        return false;
    }
    // Only an upper bound is enforced: a shorter key, even an empty one, passes. Example: a
    // 12-character key with type 0 exceeds 11 and is refused.
    if (llave.size() <= kLargos[tipoLlave]) return true;
    cajero.aviso(Icono::Advertencia, QStringLiteral("Verifique la Llave."),
                 QStringLiteral("El número de ") + kNombres[tipoLlave] +
                     QStringLiteral(" ingresado no corresponde al \"Tipo de Servicio\" definido."));
    return false;
}

Dinero leerMonto(const QString& monto) {
    const std::optional<Dinero> d = Dinero::leer(monto);
    if (!d) throw ErrorConversion(QStringLiteral("'%1' no es un monto válido").arg(monto), monto);
    return *d;
}

QString montoPanel(const QString& monto) {
    return QStringLiteral("¢") + leerMonto(monto).formatear();
}

void relanzarConContexto(const QString& contexto) {
    try {
        // The bare throw rethrows the exception currently being handled, and the catch wraps its
        // text in ErrorRedIxo. Errors not derived from std::exception pass through unchanged.
        // Reached outside any handler, the bare throw calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        throw ErrorRedIxo(contexto + textoError(e));
    }
}

namespace {
void lineaErrorConexion(const Sesion& sesion, Cajero& cajero) {
    cajero.detalle(sesion.hora() +
                   QStringLiteral("Error de conexión, no se puede continuar con la operación"));
}
} // namespace

void anotarRecortes(const Sesion& sesion, Cajero& cajero, const QStringList& cortados) {
    for (const QString& c : cortados)
        cajero.detalle(sesion.hora() + QStringLiteral("Guardado recortado, completo: ") + c);
}

void avisarFalla(const Sesion& sesion, Cajero& cajero, const QString& texto) {
    // The order matters to the cashier: first the general connection message, then the log line,
    // then the specific text.
    cajero.aviso(Icono::Informacion, QString(), mensajeRevisarConexion());
    lineaErrorConexion(sesion, cajero);
    cajero.aviso(Icono::Informacion, QString(), texto);
}

void avisarReciboIlegible(const Sesion& sesion, Cajero& cajero, const QString& texto) {
    cajero.aviso(
        Icono::Error, QStringLiteral("Recibo no encontrado"),
        QStringLiteral("No se encontraron transacciones con la llave ingresada.\r\nVerifique la llave, o "
                       "la fecha de la transacción."));
    lineaErrorConexion(sesion, cajero);
    cajero.aviso(Icono::Informacion, QString(), texto);
}
