#pragma once
// The data module as every run opens it (the window, redixo-admin, the tests'
// tills): TRDatos with what the operations add to its data sets, here the
// bill journal's display columns. Connecting and opening stay TRDatos's.
#include "data/TRDatos.h"

class DatosModulo : public TRDatos {
public:
    // `archivoIni` empty: Lugares::archivoIni().
    explicit DatosModulo(const QString& archivoIni = {});
};
