#pragma once
// The top-up history: the journal TRANSACCIONES_RED_IXO as the data set
// TTransacciones shows it on "Recargas Realizadas". The statements are made
// of fixed fragments; everything the cashier typed travels as a bound value.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class TRDatos;

// The filter controls of the history as they read now.
struct FiltroRecargas {
    enum Resultado { Todas = 0, Exitosa = 1, Fallida = 2, SinVerificar = 3 };
    QDate desde;
    QDate hasta;         // the whole day is included
    QString telefono;    // digits contained anywhere in TELEFONO, as typed
    QString comprobante; // digits contained anywhere in COMPROBANTE, as typed
    int resultado = -1;  // position in the result list; -1 (nothing chosen) reads as Todas
};

namespace HistorialRecargas {
// The carrier's name of a COD_SERVICIO (1 Kolbi, 2 Tuyo, 3 Fullmovil); empty
// for any other code, NULL included.
QString NombreServicio(const QVariant& codServicio);

// The statement filtrar runs, one fragment a line.
QStringList sentenciaFiltro(const FiltroRecargas& filtro);

// Re-queries TTransacciones with the filter. "Todas" leaves out the rows
// without a state (0 or NULL).
void filtrar(TRDatos& datos, const FiltroRecargas& filtro);
// Every stored top-up, of every date and state ("Limpiar Filtros").
void sinFiltro(TRDatos& datos);
// Runs the history's current select again (new rows appear, the filters stay).
void reabrir(TRDatos& datos);
} // namespace HistorialRecargas
