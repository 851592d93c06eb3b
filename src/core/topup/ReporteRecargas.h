#pragma once
// "Emitir Reporte" of "Recargas Realizadas": the template
// Red_Ixo_OperRealizadas.fr3 over TTransacciones, re-filtered with the page's
// filter so the report holds exactly the filtered top-ups, whatever the grid
// showed, with the dates and the shop's variables (report/DatosComercio.h).
// An empty selection gives a report without rows. Nothing is shown when the
// session has no report presenter.
#include <QString>

class Sesion;
struct FiltroRecargas;

namespace PlantillasReporte {
inline const QString OperRealizadas = QStringLiteral("Red_Ixo_OperRealizadas.fr3");
} // namespace PlantillasReporte

void emitirReporteRecargas(Sesion& sesion, const FiltroRecargas& filtro);
