#pragma once
// The graphical top-up invoice: shown after a top-up instead of the text
// ticket when the host prints no tickets. It is made from the report template
// Red_Ixo_Factura_Grafica.fr3 over TTransacciones and handed to the session's
// report presenter (the print preview in the window).
#include <QString>

class Sesion;
struct DatosTicketRecarga;

namespace PlantillasReporte {
inline const QString FacturaGrafica = QStringLiteral("Red_Ixo_Factura_Grafica.fr3");
} // namespace PlantillasReporte

// The invoice's carrier by the index of the form's carrier list.
QString nombreTelefonica(int servicio);

// The invoice of the top-up just made (the form's texts, its voucher number,
// the user and the moment, as the text ticket would print them). Nothing is
// shown when the session has no presenter. Throws ErrorPlantilla for a
// template that cannot be used.
void EmitirFacturaGrafica(Sesion& sesion, const DatosTicketRecarga& recarga);
