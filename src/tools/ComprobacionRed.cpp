#include "ComprobacionRed.h"

#include "CajeroConsola.h"
#include "common/Errores.h"
#include "data/Terminal.h"
#include "modulo/DatosModulo.h"
#include "sesion/Sesion.h"

int ComprobacionRed::ejecutar(QTextStream& salida, QTextStream& errores) {
    CajeroConsola cajero(errores);
    DatosModulo datos(archivoIni_);
    if (!datos.conectar(cajero)) return 2;
    try {
        datos.TConfig.abrir();
        if (datos.TConfig.vacio()) {
            errores << "CONFIG no tiene ninguna fila\n";
            return 2;
        }
    } catch (const ErrorRedIxo& e) {
        errores << "no se pudo leer CONFIG: " << e.texto() << '\n';
        return 2;
    }

    Terminal terminal;
    Sesion sesion(datos, terminal);
    int fallas = 0;
    const struct {
        const char* nombre;
        Sesion::Servicio servicio;
    } servicios[] = {{"recargas", Sesion::Servicio::Recargas}, {"servicios", Sesion::Servicio::Servicios}};
    for (const auto& s : servicios) {
        const QString razon = sesion.probarConexion(s.servicio);
        salida << s.nombre << " (" << sesion.direccionDescripcion(s.servicio)
               << "): " << (razon.isEmpty() ? QStringLiteral("OK") : QStringLiteral("FALLA: ") + razon)
               << '\n';
        salida.flush();
        if (!razon.isEmpty()) ++fallas;
    }
    return fallas == 0 ? 0 : 1;
}
