/*
 * Supplies the fixed connection-help text and judges a Ping probe, turning every failure into a
 * reason text.
 */
#include "ConexionRedIxo.h"

#include "common/Errores.h"

#include <exception>

QString mensajeRevisarConexion() {
    return QStringLiteral(
        "Revise su conexión a internet y vuelva a intentarlo, \r\nen caso de que su internet "
        "funcione correctemente comuníquese \r\ncon el departamento de soporte de Red Ixó al "
        "2290-4417");
}

QString razonSinPong(const std::function<void()>& ping, const LectorRespuestas& lector) {
    try {
        ping();
    } catch (...) {
        // Any exception, not only ErrorRed, becomes its text, so nothing escapes the probe.
        return textoError(std::current_exception());
    }
    // Exactly "Pong": the prefix of the body element and of Pong count, spaces too.
    const QString primero = lector.valornodo(QStringLiteral("SOAP-ENV:Body"));
    if (primero == QLatin1String("Pong")) return {};
    return QStringLiteral("la respuesta no dice \"Pong\" bajo SOAP-ENV:Body sino \"%1\"").arg(primero);
}
