#pragma once
#include "DatosRed.h"
#include "EstadoRecargas.h"
#include "EstadoServicios.h"

// The scripted network: what the data file says plus what happened since
// (top-ups made, bills paid, payments reversed), kept by its two services.
class EstadoRed {
public:
    bool cargar(const QString& ruta, QString* error);
    void reiniciar(); // back to what the data file says

    QString proveedor() const { return datos_.proveedor(); }
    bool estricto() const { return datos_.estricto(); }
    EstadoRecargas& recargas() { return recargas_; }
    EstadoServicios& servicios() { return servicios_; }

    // Numeric outputs of an operation: the default targets of the "no-numerico" fault.
    static QStringList salidasNumericas(const QString& operacion);

private:
    DatosRed datos_;
    EstadoRecargas recargas_{datos_};
    EstadoServicios servicios_{datos_};
};
