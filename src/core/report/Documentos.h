#pragma once
// The three documents made from report templates: the graphical top-up
// invoice and the reports of the two history pages. Each loads its template
// from the folder named by PathReportes, binds its data set as dbReporte, sets
// its variables (texts, as quoted expressions), prepares the report and hands
// it to the presenter (the print preview in the window).
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Cajero;
class ConjuntoDatos;
class PresentadorReporte;
class Sesion;
struct FiltroServicios;
struct DatosTicketRecarga;

namespace PlantillasReporte {
inline const QString FacturaGrafica = QStringLiteral("Red_Ixo_Factura_Grafica.fr3");
inline const QString OperRealizadas = QStringLiteral("Red_Ixo_OperRealizadas.fr3");
inline const QString ServPublicos = QStringLiteral("Red_Ixo_ServPublicos.fr3");
// The name the templates read the bound data set by.
inline const QString dbReporte = QStringLiteral("dbReporte");
} // namespace PlantillasReporte

// The template's path: PathReportes as it is now, the file name glued on as
// it is (the folder must end with its separator); the name alone when unset.
QString rutaPlantilla(const QString& archivo);

// The invoice's carrier by the index of the form's carrier list.
QString nombreTelefonica(int servicio);

// The invoice of the top-up just made (the form's texts, its voucher number,
// the user and the moment, as the text ticket would print them) over
// TTransacciones. The form is left as it is.
void EmitirFacturaGrafica(Sesion& sesion, const DatosTicketRecarga& recarga, PresentadorReporte& presentador);

// "Emitir Reporte" of "Recargas Realizadas": `Filtrar` re-runs the page's
// filter so the report holds exactly the filtered top-ups, whatever the grid
// showed. An empty list gives a report without rows.
void btnReporteClick(Sesion& sesion, const QDate& desde, const QDate& hasta,
                     const std::function<void()>& Filtrar, PresentadorReporte& presentador);

// "Emitir Reporte" of "Historial de Servicios": refused with a message when
// the list is empty; otherwise TServicios re-filtered.
void btnReporteCSClick(Sesion& sesion, const FiltroServicios& filtro, Cajero& cajero,
                       PresentadorReporte& presentador);

// What the services report computes per row, by the names its layout uses:
// servicio, tipoLlave, periodo, tipoTransaccion. A value whose rules do not
// match the row keeps the previous row's.
namespace ValoresServicios {
const QStringList& nombres();
void calcular(const ConjuntoDatos& TServicios, int fila, QStringList& valores);
} // namespace ValoresServicios
