#pragma once
// The services history: TServicios narrowed by the filters of "Historial de
// Servicios". The statement is made of fixed fragments; what the cashier typed
// only ever travels as a bound parameter.
#include <QDate>
#include <QString>
#include <QStringList>

class TRDatos;

struct FiltroServicios {
    enum Servicio { Todos = 0, IceTelefonia = 1, IceElectricidad = 2 };
    QDate desde;
    QDate hasta;
    QString llave;  // any part of the key, case as typed
    QString nombre; // any part of the name, any case
    int servicio = Todos;
};

namespace HistorialServicios {
// The select for these filters, one fragment a line.
QStringList sentencia(const FiltroServicios& filtro);
// Re-queries TServicios from the filters. A database error leaves it closed;
// a row whose display columns do not convert leaves it open and raises
// ErrorConversion.
void filtrar(TRDatos& datos, const FiltroServicios& filtro);

// The pickers' rules. "Desde" moved past "Hasta" goes back to "Hasta"; "Hasta"
// moved before "Desde" goes forward to "Desde". A picker without a date pulls
// nothing.
QDate desdeAjustado(const QDate& desdeNuevo, const QDate& hasta);
QDate hastaAjustado(const QDate& hastaNuevo, const QDate& desde);
} // namespace HistorialServicios
