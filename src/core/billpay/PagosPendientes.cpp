/*
 * Keeps the journal rows of payments and reversals whose outcome may be unknown. anotarEnvio
 * inserts and commits a row with COD_ERROR NULL; later, completar fills it through TServicios or
 * descartarEnvio deletes it while it is still open. The lookups read through Query_Lee or a given
 * Consulta, each under a CierreConsulta guard, so calls run one after another. bloquearAbierta
 * locks the open row through Query_Graba inside a transaction the caller holds. Payments and
 * reversals are matched on COD_SERVICIO and REFERENCIA, and both "0" and "00" count as applied.
 */
#include "PagosPendientes.h"

#include "common/FormatoRegional.h"
#include "data/Escritura.h"
#include "data/Sentencia.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "sesion/Sesion.h"

namespace PagosPendientes {

EstadoRecibo estadoDelRecibo(Sesion& sesion, const QString& servicio, const QString& llavePago,
                             qlonglong excepto) {
    EstadoRecibo e;
    Consulta& q = sesion.datos().Query_Lee;
    CierreConsulta cierre(q);
    // An unknown outcome first: it blocks whatever else the bill shows.
    q.setSql(QStringLiteral(
        "select p.CONSECUTIVO_TRANSACCION, p.COD_ERROR, p.REFERENCIA, p.FECHA_TRANSACCION from "
        "SERVICIOS_REDIXO p "
        "where p.TIPO_TRANSACCION = 'Pago' and p.COD_SERVICIO = :servicio and p.LLAVE_PAGO = :llavePago and "
        "p.CONSECUTIVO_TRANSACCION <> :excepto and (p.COD_ERROR is null or (p.COD_ERROR in ('0', '00') and "
        "not exists (select 1 from SERVICIOS_REDIXO r where r.TIPO_TRANSACCION = 'Reversion' and "
        "r.COD_ERROR in ('0', '00') and r.COD_SERVICIO = p.COD_SERVICIO and r.REFERENCIA = p.REFERENCIA))) "
        "order by case when p.COD_ERROR is null then 0 else 1 end, p.CONSECUTIVO_TRANSACCION desc"));
    q.setParametro(QStringLiteral("servicio"), servicio);
    q.setParametro(QStringLiteral("llavePago"), llavePago);
    q.setParametro(QStringLiteral("excepto"), excepto);
    q.abrir();
    // When no row is found, the result is Libre with fila 0 and an empty reference.
    if (q.fin()) return e;
    e.tipo = q.campo(QStringLiteral("COD_ERROR")).isNull() ? EstadoRecibo::Desconocido : EstadoRecibo::Pagado;
    e.fila = q.entero(QStringLiteral("CONSECUTIVO_TRANSACCION"));
    e.referencia = q.texto(QStringLiteral("REFERENCIA"));
    e.fecha = q.fecha(QStringLiteral("FECHA_TRANSACCION"));
    return e;
}

qlonglong anotarEnvio(Sesion& sesion, const Envio& v) {
    TRDatos& datos = sesion.datos();
    // One instant serves both the note and FECHA_TRANSACCION, so the row's day matches the time it
    // names.
    const QDateTime ahora = sesion.reloj().ahora();
    const QString nota =
        QStringLiteral("Resultado desconocido: enviado a Red Ixó el %1 por %2 con la referencia %3")
            .arg(FormatoRegional::actual().fechaHora(ahora), sesion.terminal().UsuarioLogueado,
                 v.referenciaEnviada)
            .left(255);
    // Empty texts are stored as NULL rather than as empty strings.
    const auto texto = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    Escritura escritura(datos.TGraba);
    Sentencia s(datos.TGraba,
                QStringLiteral(
                    "insert into SERVICIOS_REDIXO (COD_SERVICIO, TIPO_LLAVE, LLAVE, LLAVE_PAGO, "
                    "MONTO, NOMBRE, PERIODO, REFERENCIA, ERROR_DESCRIPCION, FECHA_TRANSACCION, "
                    "TIPO_TRANSACCION) values (:servicio, :tipoLlave, :llave, :llavePago, :monto, :nombre, "
                    ":periodo, :referencia, :nota, :fecha, :tipo) returning CONSECUTIVO_TRANSACCION"));
    s.ejecutar({{QStringLiteral("SERVICIO"), texto(v.servicio)},
                {QStringLiteral("TIPOLLAVE"), texto(v.tipoLlave)},
                {QStringLiteral("LLAVE"), texto(v.llave)},
                {QStringLiteral("LLAVEPAGO"), texto(v.llavePago)},
                {QStringLiteral("MONTO"), texto(v.monto)},
                {QStringLiteral("NOMBRE"), texto(v.nombre)},
                {QStringLiteral("PERIODO"), texto(v.periodo)},
                {QStringLiteral("REFERENCIA"), texto(v.referencia)},
                {QStringLiteral("TIPO"), v.tipoTransaccion},
                {QStringLiteral("NOTA"), nota},
                {QStringLiteral("FECHA"), ahora.date()}});
    const qlonglong fila = s.filaDevuelta().at(0).toLongLong();
    // The row is committed here, before the caller sends, so other tills and a restart already see
    // it.
    escritura.confirmar();
    return fila;
}

void descartarEnvio(Sesion& sesion, qlonglong fila) {
    TRDatos& datos = sesion.datos();
    Escritura escritura(datos.TGraba);
    // The `COD_ERROR is null` condition leaves a row that was already completed untouched.
    Sentencia(datos.TGraba,
              QStringLiteral("delete from SERVICIOS_REDIXO where CONSECUTIVO_TRANSACCION = :fila "
                             "and COD_ERROR is null"))
        .ejecutar({{QStringLiteral("FILA"), fila}});
    escritura.confirmar();
}

QStringList completar(Sesion& sesion, qlonglong fila, const ValoresFila& valores) {
    ConjuntoDatos& s = sesion.datos().TServicios;
    s.cerrar();
    s.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where CONSECUTIVO_TRANSACCION = :fila"));
    s.setParametro(QStringLiteral("fila"), fila);
    s.abrir();
    // The row may be gone if another path deleted it; completing nothing would lose the answer, so
    // this throws instead.
    if (s.fin())
        throw ErrorBaseDatos(QStringLiteral("La fila %1 ya no está en el historial de servicios").arg(fila));
    // The row is put into edit mode first, so publicarFilaServicio writes its values onto it.
    s.editar();
    return publicarFilaServicio(s, valores);
}

qlonglong reversionDesconocida(Sesion& sesion, const QString& servicio, const QString& referencia) {
    Consulta& q = sesion.datos().Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(
        QStringLiteral("select first 1 CONSECUTIVO_TRANSACCION from SERVICIOS_REDIXO where "
                       "TIPO_TRANSACCION = 'Reversion' and COD_ERROR is null and COD_SERVICIO = :servicio "
                       "and REFERENCIA = :referencia order by CONSECUTIVO_TRANSACCION"));
    q.setParametro(QStringLiteral("servicio"), servicio);
    q.setParametro(QStringLiteral("referencia"), referencia);
    q.abrir();
    return q.fin() ? 0 : q.entero(QStringLiteral("CONSECUTIVO_TRANSACCION"));
}

bool otraReversion(Sesion& sesion, const QString& servicio, const QString& referencia, qlonglong excepto) {
    Consulta& q = sesion.datos().Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(
        QStringLiteral("select count(*) as N from SERVICIOS_REDIXO where TIPO_TRANSACCION = 'Reversion' "
                       "and (COD_ERROR is null or COD_ERROR in ('0', '00')) and COD_SERVICIO = :servicio "
                       "and REFERENCIA = :referencia and CONSECUTIVO_TRANSACCION <> :excepto"));
    q.setParametro(QStringLiteral("servicio"), servicio);
    q.setParametro(QStringLiteral("referencia"), referencia);
    q.setParametro(QStringLiteral("excepto"), excepto);
    q.abrir();
    return q.entero(QStringLiteral("N")) > 0;
}

bool esDesconocido(const QString& tipoTransaccion, const QVariant& codError) {
    return tipoTransaccion == QLatin1String("Pago") && codError.isNull();
}

bool filaAplicada(Consulta& q, const QString& tipoTransaccion, const QString& servicio,
                  const QString& referencia) {
    CierreConsulta cierre(q);
    // Taking `q` lets a settlement count through the write statement and see rows from its own
    // uncommitted transaction.
    q.setSql(QStringLiteral("select count(*) as N from SERVICIOS_REDIXO where TIPO_TRANSACCION = :tipo and "
                            "COD_ERROR in ('0', '00') and COD_SERVICIO = :servicio and REFERENCIA = :referencia"));
    q.setParametro(QStringLiteral("tipo"), tipoTransaccion);
    q.setParametro(QStringLiteral("servicio"), servicio);
    q.setParametro(QStringLiteral("referencia"), referencia);
    q.abrir();
    return q.entero(QStringLiteral("N")) > 0;
}

bool bloquearAbierta(TRDatos& datos, qlonglong fila) {
    Consulta& q = datos.Query_Graba;
    CierreConsulta cierre(q);
    // Once another till has completed the row, the NULL condition fails, so this returns false
    // rather than locking a settled row.
    q.setSql(QStringLiteral("select CONSECUTIVO_TRANSACCION from SERVICIOS_REDIXO where "
                            "CONSECUTIVO_TRANSACCION = :fila and COD_ERROR is null with lock"));
    q.setParametro(QStringLiteral("fila"), fila);
    q.abrir();
    return !q.fin();
}

} // namespace PagosPendientes
