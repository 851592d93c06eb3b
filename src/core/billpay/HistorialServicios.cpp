/*
 * Builds the history select from fixed fragments, binds the filter values, and reopens TServicios.
 * The two date adjusters keep the range ordered when a picker moves. sentencia and filtrar must
 * agree: each optional fragment that sentencia adds has its parameter bound by filtrar under the
 * same empty check. A mismatch would leave a placeholder unbound.
 */
#include "HistorialServicios.h"

#include "data/TRDatos.h"

QStringList HistorialServicios::sentencia(const FiltroServicios& filtro) {
    QStringList lineas = {
        QStringLiteral("select * from SERVICIOS_REDIXO"),
        QStringLiteral(" where FECHA_TRANSACCION >= :desde and FECHA_TRANSACCION <= :hasta"),
    };
    if (!filtro.llave.isEmpty()) lineas << QStringLiteral(" and LLAVE like :llave");
    if (!filtro.nombre.isEmpty()) lineas << QStringLiteral(" and NOMBRE containing :nombre");
    if (filtro.servicio == FiltroServicios::IceTelefonia)
        lineas << QStringLiteral(" and COD_SERVICIO = '25'");
    else if (filtro.servicio == FiltroServicios::IceElectricidad)
        lineas << QStringLiteral(" and COD_SERVICIO = '27'");
    return lineas;
}

void HistorialServicios::filtrar(TRDatos& datos, const FiltroServicios& filtro) {
    ConjuntoDatos& ds = datos.TServicios;
    ds.cerrar();
    ds.setSelect(sentencia(filtro));
    ds.setParametro(QStringLiteral("desde"), filtro.desde);
    ds.setParametro(QStringLiteral("hasta"), filtro.hasta);
    // like: the key's own case; containing: any case, anywhere in the name.
    if (!filtro.llave.isEmpty())
        ds.setParametro(QStringLiteral("llave"), QString(QLatin1Char('%') + filtro.llave + QLatin1Char('%')));
    if (!filtro.nombre.isEmpty()) ds.setParametro(QStringLiteral("nombre"), filtro.nombre);
    ds.abrir();
}

QDate HistorialServicios::desdeAjustado(const QDate& desdeNuevo, const QDate& hasta) {
    // Example: with hasta on March 10, moving desde to March 12 returns March 10. An invalid date
    // on either side returns desdeNuevo unchanged.
    return hasta.isValid() && desdeNuevo.isValid() && hasta < desdeNuevo ? hasta : desdeNuevo;
}

QDate HistorialServicios::hastaAjustado(const QDate& hastaNuevo, const QDate& desde) {
    return desde.isValid() && hastaNuevo.isValid() && desde > hastaNuevo ? desde : hastaNuevo;
}
