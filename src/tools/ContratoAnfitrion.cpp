/*
 * Checks the host database against the contract in kTablas by reading the Firebird system catalog.
 * For each table it looks up the columns' stored type, scale and length, and reports a missing
 * table, a missing column, or a column whose type the module cannot use. Where it can, the report
 * gives the ALTER TABLE that fixes it. It then checks for the recharge generator and for a row in
 * CONFIG, and returns every problem as a line, with an empty list meaning the database fits.
 */
#include "ContratoAnfitrion.h"

#include "data/Consulta.h"
#include "data/TRDatos.h"

#include <QHash>

namespace {
// Kinds as the module uses them: e integer, d decimal (money), h timestamp,
// f date, b blob, tN text, * whatever the host has. The length of a text
// column is the host's (the module cuts what it stores to it); N is only the
// length suggested for a column that is missing.
struct TablaContrato {
    const char* nombre;
    // Space-separated "NAME:class" pairs, with classes as described above; e.g. "TICKET:t30" is a
    // text column with a suggested length of 30.
    const char* columnas;
};

const TablaContrato kTablas[] = {
    {"CONFIG", "ID:e EMITE_TICKET:t1 SIGNO_MONEDA:t2 MODELO_EPSON:t10 ESTILO_ENC_1:t10 ESTILO_ENC_2:t10 "
               "RED_IXO_ENTIDAD:t100 RED_IXO_USUARIO:t100 RED_IXO_PASSWORD:t100 RED_IXO_NOMBRE_ENTIDAD:t255 "
               "RED_IXO_URL_CONEXION:t250 RED_IXO_URL_CONEXION2:t250"},
    {"USUARIOS", "NOMREAL:* NOMBRE:* FK_VENDEDOR:*"},
    {"PUERTOS", "ID:e TICKET:t30 RECIBO:t30 ORDENAR:e BUSCAR:e COMPUTADORA:t30 NRO_CAJA:e"},
    {"CAJA_DIARIA",
     "FECHA_HORA:h CODIGO_MOVIMIENTO:e COMPROBANTE:t12 IMPORTE_EFECTIVO:d IMPORTE_CHEQUE:d IMPORTE_TARJETA:d "
     "BANCO:* NUMERO_TARJETA:* NUMERO_VOUCHER:* CONCEPTO:b TURNO:* USUARIO:t15 SALDO:* ID_TARJETA:* "
     "TIPO_CAMBIO:* TIPO_CAMBIO_2:* IMPORTE_MONEDA2:* IMPORTE_TARJETA2:* IMPORTE_TARJETA3:* NUMERO_TARJETA2:* "
     "NUMERO_TARJETA3:* COD_VENDEDOR:e NOMBRE_VENDEDOR:t100 NRO_CONSECUTIVO:* COMPUTADORA:* NRO_CAJA:e "
     "PAGA_CON_MONEDA1:* PAGA_CON_MONEDA2:* VUELTO_MONEDA1:* VUELTO_MONEDA2:* NRO_CHEQUE:* ID_GASTO:*"},
    {"TRANSACCIONES_RED_IXO",
     "ID_TRANSACCION:e TIPO_TRANSACCION:t50 COD_SERVICIO:e TELEFONO:e MONTO:d COD_VENDEDOR:t100 COMPROBANTE:e "
     "FECHA:h COD_OPERACION:e DETALLE_OPERACION:t255 TRANSPROVEEDOR:t100 RECIBO:e SERIE:t255 COMISION:d SALDO:d "
     "ERROR_CODIGO:e ERROR_DESCRIPCION:t255 RECARGA_ESTADO:e RECARGA_DETALLE:t255 USUARIO_LOGUEADO:t255"},
    {"SERVICIOS_REDIXO",
     "COD_SERVICIO:t10 CONSECUTIVO_TRANSACCION:e TIPO_LLAVE:t10 LLAVE:t100 COD_ERROR:t10 ERROR_DESCRIPCION:t255 "
     "LLAVE_PAGO:t255 NUMERO:t100 MONEDA:t10 MONTO:t100 PERIODO:t30 FECHA_VENCIMIENTO:t30 MES_COBRO:t10 NUMERO_RED:t100 "
     "CEDULA:t20 NUMERO_RECIBO:t100 NOMBRE:t100 IMPUESTO:t50 CAJA:t100 TARIFA_BASICA:t50 EXCEDENTE:t50 INTERNACIONAL:t50 "
     "INTERURBANO:t50 CARGOS_FIJOS:t50 NUEVE_ONCE:t50 OTROS_CARGOS:t50 CELULAR_PLENO:t50 CELULAR_REDUCIDO:t50 "
     "MONTO_CREDITO:t50 MONTO_RETENCION_RENTA:t50 FECHA_LECTURA:t30 LECTURA_ACTUAL:t30 LECTURA_ANTERIOR:t30 "
     "FECHA_REVERSION:t30 IMPULSOS:t30 CONFIRMACION:t6 REFERENCIA:t100 FECHA_TRANSACCION:f COMISION:t30 TRAMITE:t30 "
     "VALOR_SERVICIO:t100 NISE:t30 LOCALIZADOR:t50 CLIENTE_REDIXO:t100 FACTURA:t50 CONSUMO:t30 FECHA_DESDE:t20 "
     "FECHA_HASTA:t20 MEDIDOR:t30 MONTO_FACTURADO:t10 IMPUESTO_BOMBEROS:t10 TIPO_TRANSACCION:t10"},
};

// Fields default to 0, and a column built as Columna{-1} has a type that matches no kind.
struct Columna {
    int tipo = 0;
    int escala = 0;
    int largo = 0;
};

// RDB$FIELDS.RDB$FIELD_TYPE
enum : int { Smallint = 7, Integer = 8, Bigint = 16, Fecha = 12, Char = 14, Varchar = 37, Timestamp = 35, Blob = 261 };

// A numeric type stored as an integer; its scale tells a plain integer (0) from a fixed-point
// decimal (negative).
bool entero(const Columna& c) { return (c.tipo == Smallint || c.tipo == Integer || c.tipo == Bigint); }

QString comoSeLee(const Columna& c) {
    // A negative scale is shown as a decimal, e.g. an integer type with scale -2 reads
    // "DECIMAL(…,2)".
    if (entero(c)) return c.escala < 0 ? QStringLiteral("DECIMAL(…,%1)").arg(-c.escala) : QStringLiteral("INTEGER");
    switch (c.tipo) {
    case Fecha: return QStringLiteral("DATE");
    case Timestamp: return QStringLiteral("TIMESTAMP");
    case Char: return QStringLiteral("CHAR(%1)").arg(c.largo);
    case Varchar: return QStringLiteral("VARCHAR(%1)").arg(c.largo);
    case Blob: return QStringLiteral("BLOB");
    // Types outside the ones above are shown by their raw code.
    default: return QStringLiteral("tipo %1").arg(c.tipo);
    }
}

// Empty when the column serves; else what it should be.
QString debeSer(const QString& clase, const Columna& c) {
    // Only the first character picks the kind; for text, the rest of the class is the suggested
    // length.
    const QChar k = clase.at(0);
    // "*" accepts any type; for a missing column this empty result makes comprobar ask for a
    // schema update instead of an ALTER.
    if (k == QLatin1Char('*')) return {};
    if (k == QLatin1Char('e')) return entero(c) && c.escala == 0 ? QString() : QStringLiteral("INTEGER");
    if (k == QLatin1Char('d')) return entero(c) && c.escala < 0 ? QString() : QStringLiteral("DECIMAL(15,2)");
    if (k == QLatin1Char('h')) return c.tipo == Timestamp ? QString() : QStringLiteral("TIMESTAMP");
    if (k == QLatin1Char('f')) return c.tipo == Fecha ? QString() : QStringLiteral("DATE");
    if (k == QLatin1Char('b')) return c.tipo == Blob ? QString() : QStringLiteral("BLOB SUB_TYPE TEXT");
    // Text accepts CHAR or VARCHAR of any length, since the module cuts values to the host's
    // length. Otherwise it suggests VARCHAR with the contract's length, e.g. "t30" gives
    // VARCHAR(30).
    return c.tipo == Char || c.tipo == Varchar ? QString() : QStringLiteral("VARCHAR(%1)").arg(clase.mid(1));
}

QHash<QString, Columna> columnasDe(TRDatos& datos, const QString& tabla) {
    QHash<QString, Columna> r;
    Consulta& q = datos.Query_Lee;
    // Catalog names are fixed-width and space-padded, so the query trims them to match the
    // contract's names.
    CierreConsulta cierre(q);
    q.setSql(QStringList{
        QStringLiteral("select trim(rf.RDB$FIELD_NAME) as COLUMNA, f.RDB$FIELD_TYPE as TIPO,"),
        QStringLiteral(" f.RDB$FIELD_SCALE as ESCALA, f.RDB$CHARACTER_LENGTH as LARGO"),
        QStringLiteral(" from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"),
        QStringLiteral(" where rf.RDB$RELATION_NAME = :tabla")});
    q.setParametro(QStringLiteral("tabla"), tabla);
    // An empty result means the catalog lists no columns for that table name, which comprobar
    // treats as a missing table.
    for (q.abrir(); !q.fin(); q.siguiente())
        r.insert(q.texto(QStringLiteral("COLUMNA")),
                 {int(q.entero(QStringLiteral("TIPO"))), int(q.entero(QStringLiteral("ESCALA"))),
                  int(q.entero(QStringLiteral("LARGO")))});
    return r;
}

// The query must name its count column N; the value is read from the first row.
qlonglong contar(TRDatos& datos, const QString& sql) {
    Consulta& q = datos.Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(sql);
    q.abrir();
    return q.entero(QStringLiteral("N"));
}
} // namespace

// Problems come out in the order of kTablas, each table's columns in the order its pairs are
// written, followed by the generator and the CONFIG row.
QStringList ContratoAnfitrion::comprobar(TRDatos& datos) {
    QStringList problemas;
    bool hayConfig = true;
    for (const TablaContrato& t : kTablas) {
        const QString tabla = QString::fromLatin1(t.nombre);
        const QHash<QString, Columna> hay = columnasDe(datos, tabla);
        if (hay.isEmpty()) {
            // A missing CONFIG is remembered so that its row count is not queried below.
            if (tabla == QLatin1String("CONFIG")) hayConfig = false;
            problemas << QStringLiteral("falta la tabla %1: la base no es la del punto de venta, o le falta su "
                                        "esquema (db/schema.sql muestra la tabla)")
                             .arg(tabla);
            continue;
        }
        for (const QString& par : QString::fromLatin1(t.columnas).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString nombre = par.section(QLatin1Char(':'), 0, 0);
            const QString clase = par.section(QLatin1Char(':'), 1);
            const auto c = hay.constFind(nombre);
            if (c == hay.cend()) {
                // Columna{-1} matches no kind, so every class except "*" yields its suggested type
                // for the ADD.
                const QString tipo = debeSer(clase, Columna{-1});
                problemas << (tipo.isEmpty()
                                  ? QStringLiteral("falta la columna %1.%2: la tabla no es la del punto de venta; "
                                                   "actualice su esquema")
                                        .arg(tabla, nombre)
                                  : QStringLiteral("falta la columna %1.%2: agréguela (ALTER TABLE %1 ADD %2 %3)")
                                        .arg(tabla, nombre, tipo));
                continue;
            }
            // A column that is present is judged only on its kind; a text column's length is never
            // compared.
            if (const QString tipo = debeSer(clase, *c); !tipo.isEmpty())
                problemas << QStringLiteral("la columna %1.%2 es %3 y debe ser %4: cámbiela (ALTER TABLE %1 ALTER %2 "
                                            "TYPE ...)")
                                 .arg(tabla, nombre, comoSeLee(*c), tipo);
        }
    }
    // The generator's name is matched exactly in the catalog.
    if (contar(datos, QStringLiteral("select count(*) as N from RDB$GENERATORS"
                                     " where RDB$GENERATOR_NAME = 'CONSECUTIVO_RECARGAS'")) == 0)
        problemas << QStringLiteral("falta el generador CONSECUTIVO_RECARGAS de los comprobantes de recarga: "
                                    "créelo (CREATE GENERATOR CONSECUTIVO_RECARGAS)");
    // Counting rows is only possible when the CONFIG table exists; an empty table means the point
    // of sale has not been configured.
    if (hayConfig && contar(datos, QStringLiteral("select count(*) as N from CONFIG")) == 0)
        problemas << QStringLiteral("CONFIG no tiene ninguna fila: el punto de venta la crea al configurarse; "
                                    "configure la empresa en él");
    return problemas;
}
