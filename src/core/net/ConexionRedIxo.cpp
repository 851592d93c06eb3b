#include "ConexionRedIxo.h"

QString MensajeRevisarConexion() {
    return QStringLiteral(
        "Revise su conexión a internet y vuelva a intentarlo, \r\nen caso de que su internet "
        "funcione correctemente comuníquese \r\ncon el departamento de soporte de Red Ixó al "
        "2290-4417");
}

bool RespondePong(const std::function<void()>& ping, const LectorRespuestas& lector, Cajero& cajero) {
    bool respondio = false;
    try {
        ping();
        respondio = true;
    } catch (...) {
        // Why it failed does not matter to the cashier: the message is the same,
        // and nothing of a failed probe may escape it.
    }
    // Exactly "Pong": the prefix of the body element and of Pong count, spaces too.
    if (respondio && lector.valornodo(QStringLiteral("SOAP-ENV:Body")) == QLatin1String("Pong")) {
        cajero.detalle(hora() + QStringLiteral("Conexión exitosa"));
        return true;
    }
    cajero.detalle(hora() + QStringLiteral("Sistema no disponible"));
    cajero.aviso(Icono::Ninguno, QString(), MensajeRevisarConexion());
    return false;
}

bool ValidaConexionConRedIxo(ZNQws_servicios::ZARAROZUDAVOD& HTTPRIO1_Servicios, const QString& urlConexion2,
                             const LectorRespuestas& lector, Cajero& cajero) {
    HTTPRIO1_Servicios.setDireccionDescripcion(urlConexion2);
    return RespondePong([&HTTPRIO1_Servicios] { HTTPRIO1_Servicios.Ping(); }, lector, cajero);
}
