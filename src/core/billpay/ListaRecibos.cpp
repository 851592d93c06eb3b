#include "ListaRecibos.h"

#include "data/TRDatos.h"

namespace {
void cargar(TRDatos& datos, const QString& sql,
            std::initializer_list<std::pair<const char*, QVariant>> params) {
    ConjuntoDatos& lista = datos.TFiltraServicios;
    lista.cerrar();
    lista.setSelect(sql);
    for (const auto& [nombre, valor] : params)
        lista.setParametro(QLatin1StringView(nombre), valor);
    lista.abrir();
}
} // namespace

void ListaRecibos::vaciar(TRDatos& datos) {
    // Firebird does not see that "1 <> 1" is constant and reads the whole
    // journal to return nothing (seconds on a shop's years of rows, at start-up
    // and after every second step); "first 0" stops before the first row.
    cargar(datos, QStringLiteral("select first 0 * from SERVICIOS_REDIXO where 1 <> 1"), {});
}

void ListaRecibos::deLaConsulta(TRDatos& datos, bool telefonia, const QString& tipoTransaccion,
                                const QString& llave, const QString& nombre, const QDate& hoy) {
    const QString sql =
        telefonia
            ? QStringLiteral("select first 1 * from SERVICIOS_REDIXO where (LLAVE = :llave) and "
                             "(fecha_transaccion = :hoy) and (NOMBRE = :nombre) and (TIPO_TRANSACCION = "
                             "'%1') order by consecutivo_transaccion desc")
            : QStringLiteral("select * from SERVICIOS_REDIXO where LLAVE = :llave and fecha_transaccion "
                             "= :hoy and NOMBRE = :nombre and TIPO_TRANSACCION = '%1'");
    cargar(datos, sql.arg(tipoTransaccion), {{"llave", llave}, {"nombre", nombre}, {"hoy", hoy}});
}

void ListaRecibos::pagosDeHoy(TRDatos& datos, const QString& llave, const QDate& hoy) {
    // Only payments the network accepted and nobody has reversed yet: a
    // refused payment or a settled reversal has nothing left to undo.
    cargar(
        datos,
        QStringLiteral(
            "select * from SERVICIOS_REDIXO sr where sr.LLAVE = :llave and sr.fecha_transaccion = :hoy and "
            "sr.tipo_transaccion = 'Pago' and sr.COD_ERROR = '00' and not exists (select 1 from "
            "SERVICIOS_REDIXO rv where rv.TIPO_TRANSACCION = 'Reversion' and rv.COD_ERROR in ('0', '00') and "
            "rv.COD_SERVICIO = sr.COD_SERVICIO and rv.REFERENCIA = sr.REFERENCIA) order by "
            "sr.consecutivo_transaccion desc"),
        {{"llave", llave}, {"hoy", hoy}});
}

void ListaRecibos::ultimoPago(TRDatos& datos, const QString& llave) {
    // A payment whose outcome is still unknown comes first: it is what the
    // key's re-query must settle.
    cargar(datos,
           QStringLiteral("select first 1 * from SERVICIOS_REDIXO sr where sr.LLAVE = :llave and "
                          "sr.tipo_transaccion ='Pago' order by case when sr.COD_ERROR is null then 0 else 1 "
                          "end, sr.consecutivo_transaccion desc"),
           {{"llave", llave}});
}
