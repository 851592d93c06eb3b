/*
 * Builds the SELECT, INSERT and UPDATE text for a Tabla from its column and key lists, and defines
 * the module's tables. The statements carry named markers ":COL", which Sentencia turns into
 * positional parameters by name. The UPDATE's WHERE uses ":OLD_" markers, so a key's previous
 * values are passed apart from the new ones and a row whose key changes can still be found.
 */
#include "Esquema.h"

QString Tabla::sqlSelect() const {
    // Columns are listed in table order, so each row of this select lines up with columnas by
    // position.
    return QStringLiteral("SELECT %1 FROM %2").arg(columnas.join(QStringLiteral(", ")), nombre);
}

QString Tabla::sqlInsert(const QStringList& asignadas) const {
    // Both INSERT forms end with the same RETURNING list of every column, so the caller gets back
    // the whole row in table order.
    const QString devolver = QStringLiteral(" RETURNING ") + columnas.join(QStringLiteral(", "));
    // With nothing assigned every column takes its default, e.g. "INSERT INTO PUERTOS DEFAULT
    // VALUES RETURNING ID, TICKET, ...".
    if (asignadas.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(nombre) + devolver;
    QStringList marcas;
    // Each assigned column gets a marker of the same name: ["ID", "TICKET"] gives "INSERT INTO
    // PUERTOS(ID, TICKET) VALUES(:ID, :TICKET) RETURNING ...".
    for (const auto& c : asignadas)
        marcas << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
               .arg(nombre, asignadas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))) +
           devolver;
}

QString Tabla::sqlUpdate() const {
    QStringList asignaciones, condiciones;
    // Key columns are left out of SET and every other column is assigned, so the caller must
    // supply a value for each non-key column.
    for (const auto& c : columnas)
        if (!clave.contains(c)) asignaciones << QStringLiteral("%1 = :%1").arg(c);
    // For CAJA_DIARIA this gives "FECHA_HORA = :OLD_FECHA_HORA and USUARIO = :OLD_USUARIO"; the
    // timestamp key is why MarcaTiempo keeps full precision.
    for (const auto& c : clave)
        condiciones << QStringLiteral("%1 = :OLD_%1").arg(c);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(nombre, asignaciones.join(QStringLiteral(", ")), condiciones.join(QStringLiteral(" and ")));
}

namespace {
// Splits on single spaces and skips empty parts, so doubled spaces where literals are joined add
// no empty column names.
QStringList lista(const char* columnas) {
    return QString::fromLatin1(columnas).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

namespace Esquema {
// Fields in order: table name, columns, key columns, and whether the table is writable (PUERTOS
// and CONFIG are not).
const Tabla PUERTOS{QStringLiteral("PUERTOS"),
                    lista("ID TICKET RECIBO ORDENAR BUSCAR COMPUTADORA NRO_CAJA"),
                    {QStringLiteral("ID")},
                    false};

const Tabla TRANSACCIONES_RED_IXO{
    QStringLiteral("TRANSACCIONES_RED_IXO"),
    lista("ID_TRANSACCION TIPO_TRANSACCION COD_SERVICIO TELEFONO MONTO COD_VENDEDOR COMPROBANTE FECHA "
          "COD_OPERACION DETALLE_OPERACION TRANSPROVEEDOR RECIBO SERIE COMISION SALDO ERROR_CODIGO "
          "ERROR_DESCRIPCION RECARGA_ESTADO RECARGA_DETALLE USUARIO_LOGUEADO"),
    {QStringLiteral("ID_TRANSACCION")},
    true};

// The module uses these columns of the host's configuration row; the host's
// other columns are none of its business.
const Tabla CONFIG{
    QStringLiteral("CONFIG"),
    lista("ID EMITE_TICKET SIGNO_MONEDA MODELO_EPSON ESTILO_ENC_1 ESTILO_ENC_2 RED_IXO_ENTIDAD "
          "RED_IXO_USUARIO RED_IXO_PASSWORD RED_IXO_NOMBRE_ENTIDAD RED_IXO_URL_CONEXION "
          "RED_IXO_URL_CONEXION2"),
    {QStringLiteral("ID")},
    false};

// The key is composite: a movement is found by its timestamp together with its user.
const Tabla CAJA_DIARIA{
    QStringLiteral("CAJA_DIARIA"),
    lista("FECHA_HORA CODIGO_MOVIMIENTO COMPROBANTE IMPORTE_EFECTIVO IMPORTE_CHEQUE IMPORTE_TARJETA BANCO "
          "NUMERO_TARJETA NUMERO_VOUCHER CONCEPTO TURNO USUARIO SALDO ID_TARJETA TIPO_CAMBIO TIPO_CAMBIO_2 "
          "IMPORTE_MONEDA2 IMPORTE_TARJETA2 IMPORTE_TARJETA3 NUMERO_TARJETA2 NUMERO_TARJETA3 COD_VENDEDOR "
          "NOMBRE_VENDEDOR NRO_CONSECUTIVO COMPUTADORA NRO_CAJA PAGA_CON_MONEDA1 PAGA_CON_MONEDA2 "
          "VUELTO_MONEDA1 VUELTO_MONEDA2 NRO_CHEQUE ID_GASTO"),
    {QStringLiteral("FECHA_HORA"), QStringLiteral("USUARIO")},
    true};

const Tabla SERVICIOS_REDIXO{
    QStringLiteral("SERVICIOS_REDIXO"),
    lista(
        "COD_SERVICIO CONSECUTIVO_TRANSACCION TIPO_LLAVE LLAVE COD_ERROR ERROR_DESCRIPCION LLAVE_PAGO NUMERO "
        "MONEDA MONTO PERIODO FECHA_VENCIMIENTO MES_COBRO NUMERO_RED CEDULA NUMERO_RECIBO NOMBRE IMPUESTO "
        "CAJA "
        "TARIFA_BASICA EXCEDENTE INTERNACIONAL INTERURBANO CARGOS_FIJOS NUEVE_ONCE OTROS_CARGOS "
        "CELULAR_PLENO "
        "CELULAR_REDUCIDO MONTO_CREDITO MONTO_RETENCION_RENTA FECHA_LECTURA LECTURA_ACTUAL LECTURA_ANTERIOR "
        "FECHA_REVERSION IMPULSOS CONFIRMACION REFERENCIA FECHA_TRANSACCION COMISION TRAMITE VALOR_SERVICIO "
        "NISE LOCALIZADOR CLIENTE_REDIXO FACTURA CONSUMO FECHA_DESDE FECHA_HASTA MEDIDOR MONTO_FACTURADO "
        "IMPUESTO_BOMBEROS TIPO_TRANSACCION"),
    {QStringLiteral("CONSECUTIVO_TRANSACCION")},
    true};
} // namespace Esquema
