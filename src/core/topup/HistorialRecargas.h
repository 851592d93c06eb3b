#pragma once
// The top-up history: the journal TRANSACCIONES_RED_IXO as the data set
// TTransacciones shows it on "Recargas Realizadas".
class TRDatos;

namespace HistorialRecargas {
// Runs the history's current select again (new rows appear, the filters stay).
void reabrir(TRDatos& datos);
} // namespace HistorialRecargas
