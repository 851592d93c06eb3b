/*
 * Loads the data file and then resets both services from it; a failed load resets nothing.
 */
#include "EstadoRed.h"

bool EstadoRed::cargar(const QString& ruta, QString* error) {
    if (!datos_.cargar(ruta, error)) return false;
    reiniciar();
    return true;
}

void EstadoRed::reiniciar() {
    recargas_.reiniciar();
    servicios_.reiniciar();
}

QStringList EstadoRed::salidasNumericas(const QString& operacion) {
    if (operacion == QLatin1String("ProcesoGeneral")) return EstadoRecargas::salidasNumericas();
    return EstadoServicios::salidasNumericas(operacion);
}
