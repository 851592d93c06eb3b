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
    cargar(datos, QStringLiteral("select * from SERVICIOS_REDIXO where 1 <> 1"), {});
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
    cargar(
        datos,
        QStringLiteral("select * from SERVICIOS_REDIXO sr where sr.LLAVE = :llave and sr.fecha_transaccion = "
                       ":hoy and sr.tipo_transaccion = 'Pago'"),
        {{"llave", llave}, {"hoy", hoy}});
}

void ListaRecibos::ultimoPago(TRDatos& datos, const QString& llave) {
    cargar(datos,
           QStringLiteral("select first 1 * from SERVICIOS_REDIXO sr where sr.LLAVE = :llave and "
                          "sr.tipo_transaccion ='Pago'order by sr.consecutivo_transaccion desc"),
           {{"llave", llave}});
}
