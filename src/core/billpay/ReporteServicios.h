#pragma once
// "Emitir Reporte" of "Historial de Servicios": the template
// Red_Ixo_ServPublicos.fr3 over TServicios re-filtered with the page's filter,
// with the values the layout computes per row, the dates and the shop's
// variables (report/DatosComercio.h). Refused with a message when the list is
// empty; nothing is shown when the session has no report presenter.
#include <QString>
#include <QStringList>

class Cajero;
class ConjuntoDatos;
class Sesion;
struct FiltroServicios;

namespace PlantillasReporte {
inline const QString ServPublicos = QStringLiteral("Red_Ixo_ServPublicos.fr3");
} // namespace PlantillasReporte

void emitirReporteServicios(Sesion& sesion, const FiltroServicios& filtro, Cajero& cajero);

// What the services report computes per row, by the names its layout uses:
// servicio, tipoLlave, periodo, tipoTransaccion. A value whose rules do not
// match the row keeps the previous row's.
namespace ValoresServicios {
const QStringList& nombres();
void calcular(const ConjuntoDatos& TServicios, int fila, QStringList& valores);
} // namespace ValoresServicios
