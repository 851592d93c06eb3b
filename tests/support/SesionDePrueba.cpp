/*
 * Builds the fixture in dependency order. The database and simulator exist first as members, then
 * CONFIG is pointed at the simulator and committed. Only after that are the module connected and
 * the session opened.
 */
#include "SesionDePrueba.h"

SesionDePrueba::SesionDePrueba(const QDateTime& ahora, const QString& datosRed)
    : red(datosRed, ahora), reloj(ahora) {
    base.sql(
        QStringLiteral("update CONFIG set RED_IXO_URL_CONEXION = '%1', RED_IXO_URL_CONEXION2 = '%2'; commit;")
            .arg(red.urlRecargas(), red.urlServicios()));
    // The module connects only after the commit, so it reads the simulator's URLs.
    modulo = std::make_unique<ModuloDePrueba>(base);
    sesion = std::make_unique<Sesion>(datos(), terminal, &reloj);
    sesion->abrirPara(QStringLiteral("ana"));
    terminal.PuertoTicket = base.carpeta() + QStringLiteral("/ticket.prn");
}

SesionDePrueba::~SesionDePrueba() = default;
