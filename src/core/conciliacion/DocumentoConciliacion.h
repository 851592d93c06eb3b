#pragma once
// A day's reconciliation as a document of the report engine (template
// Red_Ixo_Conciliacion.fr3): one line per difference, with what to do, then
// the day's totals; shown in the session's report presenter, from which the
// cashier prints it or saves it as PDF.
#include "ConciliacionDia.h"

class Cajero;
class Reporte;
class Sesion;

namespace PlantillasReporte {
inline const QString Conciliacion = QStringLiteral("Red_Ixo_Conciliacion.fr3");
} // namespace PlantillasReporte

// The report loaded from `rutaPlantilla` and filled; throws ErrorPlantilla
// when the template cannot be used. False when the file does not exist.
bool prepararConciliacion(Reporte& r, const QString& rutaPlantilla, const ConciliacionDelDia& c);
// Shows it; a missing template is told to the cashier.
void emitirConciliacion(Sesion& sesion, const ConciliacionDelDia& c, Cajero& cajero);
