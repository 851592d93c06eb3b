#include "HistorialRecargas.h"

#include "data/TRDatos.h"

void HistorialRecargas::reabrir(TRDatos& datos) {
    datos.TTransacciones.reabrir();
}
