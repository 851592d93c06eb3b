#include "ListaRecibos.h"

#include "data/TRDatos.h"

void ListaRecibos::vaciar(TRDatos& datos) {
    datos.TFiltraServicios.cerrar();
    datos.TFiltraServicios.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where 1 <> 1"));
    datos.TFiltraServicios.abrir();
}
