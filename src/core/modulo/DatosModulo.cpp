/*
 * A TRDatos that also installs ColumnasServicios on TServicios.
 */
#include "DatosModulo.h"

#include "billpay/ColumnasServicios.h"

DatosModulo::DatosModulo(const QString& archivoIni) {
    if (!archivoIni.isEmpty()) setArchivoIni(archivoIni);
    ColumnasServicios::instalar(TServicios);
}
