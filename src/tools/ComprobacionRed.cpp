/*
 * Probes each remote service through a session built on the given data module, in the same way the
 * module would connect. For each service it writes one line with the address and "OK" or the
 * reason of the failure, and it counts the failures.
 */
#include "ComprobacionRed.h"

#include "data/Terminal.h"
#include "sesion/Sesion.h"

int ComprobarServicios(TRDatos& datos, QTextStream& salida) {
    Terminal terminal;
    Sesion sesion(datos, terminal);
    int fallas = 0;
    const struct {
        const char* nombre;
        Sesion::Servicio servicio;
    } servicios[] = {{"recargas", Sesion::Servicio::Recargas}, {"servicios", Sesion::Servicio::Servicios}};
    // Services are probed in the order of the table: recargas, then servicios.
    for (const auto& s : servicios) {
        const QString razon = sesion.probarConexion(s.servicio);
        // An empty reason means the probe passed. A failure names the CONFIG address column:
        // RED_IXO_URL_CONEXION for recargas, and the same name with "2" for servicios.
        salida << s.nombre << " (" << sesion.direccionDescripcion(s.servicio) << "): "
               << (razon.isEmpty() ? QStringLiteral("OK")
                                   : QStringLiteral("FALLA: ") + razon +
                                         QStringLiteral(" (revise la dirección en CONFIG.RED_IXO_URL_CONEXION%1 y "
                                                        "que este equipo llegue a ella)")
                                             .arg(s.servicio == Sesion::Servicio::Servicios ? QStringLiteral("2")
                                                                                            : QString()))
               << '\n';
        salida.flush();
        if (!razon.isEmpty()) ++fallas;
    }
    return fallas;
}
