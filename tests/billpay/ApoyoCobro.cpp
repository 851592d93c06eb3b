/*
 * Implements the helpers the bill tests share. Rows are read back by running isql in list mode and
 * splitting its output into column-to-value maps, and expected rows are built over a real row's
 * columns so that any column not listed must read NULL. A recording printer queue comes from a
 * script named lp placed first on PATH. PaginaCobro carries one EstadoCobro through the query,
 * click and second-step workflows, as the page keeps it between steps.
 */
#include "ApoyoCobro.h"

#include "billpay/ProcesarCobro.h"
#include "billpay/SegundoPasoCobro.h"
#include "billpay/SeleccionRecibo.h"
#include "data/TRDatos.h"
#include "print/Cajon.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

// Lets gtest print a row one column per line in failure messages.
void PrintTo(const Fila& f, std::ostream* os) {
    for (auto i = f.cbegin(); i != f.cend(); ++i)
        *os << "\n  " << i.key().toStdString() << " = " << i.value().toStdString();
}

::testing::AssertionResult mismaFila(const Fila& real, const Fila& esperada) {
    if (real == esperada) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    // Both rows' columns are compared, with "<ausente>" for one a row lacks, so a missing column
    // shows as a difference just as a wrong value does.
    QStringList columnas = real.keys() + esperada.keys();
    columnas.removeDuplicates();
    for (const QString& c : columnas)
        if (real.value(c, QStringLiteral("<ausente>")) != esperada.value(c, QStringLiteral("<ausente>")))
            r << "\n  " << c.toStdString() << ": " << real.value(c, QStringLiteral("<ausente>")).toStdString()
              << "  (se esperaba " << esperada.value(c, QStringLiteral("<ausente>")).toStdString() << ")";
    return r;
}

QList<Fila> filas(const BaseDePrueba& base, const QString& tabla, const QString& donde, const QString& orden,
                  const QString& columnas) {
    // The arguments go in table, condition, order, columns order; %4 stands first in the text
    // because the column list comes first in SQL.
    const QString salida = base.sql(QStringLiteral("set list on; select %4 from %1 where %2 order by %3;")
                                        .arg(tabla, donde, orden, columnas));
    // In list mode isql prints each column as "NAME value" on its own line and leaves a blank line
    // between rows. For example, "MONTO   12500.00" gives MONTO mapped to "12500.00".
    static const QRegularExpression linea(QStringLiteral("^(\\S+)\\s*(.*)$"));
    QList<Fila> r;
    Fila actual;
    for (const QString& l : salida.split(QLatin1Char('\n'))) {
        const QString t = l.trimmed();
        // A blank line closes the row being read; several blank lines in a row make no empty rows.
        if (t.isEmpty()) {
            if (!actual.isEmpty()) r.append(actual);
            actual.clear();
            continue;
        }
        const QRegularExpressionMatch m = linea.match(t);
        if (m.hasMatch()) actual.insert(m.captured(1), m.captured(2));
    }
    // The last row need not be followed by a blank line.
    if (!actual.isEmpty()) r.append(actual);
    return r;
}

QList<Fila> filasDiario(const BaseDePrueba& base, const QString& tipoTransaccion) {
    return filas(base, QStringLiteral("SERVICIOS_REDIXO"),
                 QStringLiteral("TIPO_TRANSACCION = '%1'").arg(tipoTransaccion),
                 QStringLiteral("CONSECUTIVO_TRANSACCION"));
}

QList<Fila> asientosServicios(const BaseDePrueba& base) {
    // The concept is a text blob: read as text, isql would print its id.
    return filas(
        base, QStringLiteral("CAJA_DIARIA"), QStringLiteral("CODIGO_MOVIMIENTO = 9"),
        QStringLiteral("FECHA_HORA"),
        QStringLiteral("FECHA_HORA, CODIGO_MOVIMIENTO, COMPROBANTE, IMPORTE_EFECTIVO, cast(CONCEPTO as "
                       "varchar(300)) as CONCEPTO, USUARIO, NRO_CAJA, NOMBRE_VENDEDOR, COD_VENDEDOR"));
}

// Every column of `real` starts as "<null>", how the output reads NULL. The key is then copied
// back and the given values are laid over.
Fila esperada(const Fila& real, std::initializer_list<std::pair<const char*, const char*>> valores) {
    Fila f;
    for (auto i = real.cbegin(); i != real.cend(); ++i)
        f.insert(i.key(), QStringLiteral("<null>"));
    f.insert(QStringLiteral("CONSECUTIVO_TRANSACCION"),
             real.value(QStringLiteral("CONSECUTIVO_TRANSACCION")));
    for (const auto& [columna, valor] : valores)
        f.insert(QString::fromLatin1(columna), QString::fromUtf8(valor));
    return f;
}

Fila esperada(const Fila& real, const Columnas& comunes,
              std::initializer_list<std::pair<const char*, const char*>> propias) {
    // The shared columns go in before the row's own, so a column given in both takes the row's own
    // value.
    Fila f = esperada(real, {});
    for (const auto& [columna, valor] : comunes)
        f.insert(QString::fromLatin1(columna), QString::fromUtf8(valor));
    for (const auto& [columna, valor] : propias)
        f.insert(QString::fromLatin1(columna), QString::fromUtf8(valor));
    return f;
}

namespace {
// Appends `b` after `a`. A column in both keeps both pairs, and esperada then keeps the later one.
Columnas unidas(Columnas a, const Columnas& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

const Columnas kCargosTelefonoDemo = {
    {"IMPUESTO", "1437.50"},
    {"CAJA", "CAJA-07"},
    {"TARIFA_BASICA", "3900.00"},
    {"EXCEDENTE", "2150.00"},
    {"INTERNACIONAL", "0.00"},
    {"INTERURBANO", "350.00"},
    {"CARGOS_FIJOS", "1200.00"},
    {"NUEVE_ONCE", "35.00"},
    {"OTROS_CARGOS", "0.00"},
    {"CELULAR_PLENO", "2500.00"},
    {"CELULAR_REDUCIDO", "827.50"},
    {"MONTO_CREDITO", "0.00"},
    {"MONTO_RETENCION_RENTA", "0.00"},
    {"FECHA_LECTURA", "20140301"},
    {"IMPULSOS", "412"},
    {"LECTURA_ACTUAL", "18230"},
    {"LECTURA_ANTERIOR", "17818"},
};

const Columnas kLecturasElectricidadDemo = {
    {"IMPUESTO", "1105.00"},
    {"LECTURA_ACTUAL", "45872"},
    {"LECTURA_ANTERIOR", "45611"},
    {"LOCALIZADOR", "1234567890123456789012"},
    {"CONSUMO", "261"},
    {"MEDIDOR", "M-448120"},
    {"IMPUESTO_BOMBEROS", "58.40"},
    // Sent as YYYYMMDD, kept as DD/MM/YYYY.
    {"FECHA_DESDE", "01/02/2014"},
    {"FECHA_HASTA", "28/02/2014"},
};

const Columnas kPagoTelefonoDemo = unidas(
    {
        {"COD_SERVICIO", "25"},
        {"TIPO_LLAVE", "7"},
        {"LLAVE", "22223333"},
        {"LLAVE_PAGO", "25-22223333-201403"},
        {"NOMBRE", "MARIA RODRIGUEZ SOTO"},
        {"NUMERO", "22223333"},
        {"MONEDA", "CRC"},
        {"MONTO", "12500.00"},
        {"REFERENCIA", "700001"},
        {"COMISION", "150.00"},
        {"PERIODO", "201403"},
        {"FECHA_VENCIMIENTO", "20140325"},
        {"MES_COBRO", "201403"},
        {"NUMERO_RECIBO", "88001234"},
        {"CONFIRMACION", "C88001"}, // the column holds six characters
    },
    kCargosTelefonoDemo);

// Electricity bills carry their dates as DD/MM/YYYY (PERIODO "03/2014"), where telephone bills
// carry YYYYMM and YYYYMMDD.
const Columnas kPagoElectricidadDemo = unidas(
    {
        {"COD_SERVICIO", "27"},
        {"TIPO_LLAVE", "3"},
        {"LLAVE", "12345678901"},
        {"LLAVE_PAGO", "27-12345678901-201403"},
        {"NOMBRE", "PEDRO JIMENEZ ROJAS"},
        {"MONEDA", "CRC"},
        {"MONTO", "23415.75"},
        {"REFERENCIA", "700001"},
        {"COMISION", "200.00"},
        {"PERIODO", "03/2014"},
        {"FECHA_VENCIMIENTO", "20/03/2014"},
        {"NUMERO_RECIBO", "55001234"},
        {"CONFIRMACION", "E55001"},
        {"TRAMITE", "T-2014-0311"},
        {"VALOR_SERVICIO", "23415.75"},
        {"NISE", "1234567"},
        {"CLIENTE_REDIXO", "445566"},
        {"FACTURA", "12345678901"},
        {"MONTO_FACTURADO", "23415.75"},
    },
    kLecturasElectricidadDemo);

// Compares the journal number as text in each row, after the whole list has been fetched.
int filaDeLaLista(SesionDePrueba& s, const QString& consecutivo) {
    ConjuntoDatos& lista = s.datos().TFiltraServicios;
    const int n = filasDeLaLista(s);
    const int col = lista.indiceColumna(QStringLiteral("CONSECUTIVO_TRANSACCION"));
    for (int i = 0; i < n; ++i)
        if (lista.valorEn(i, col).toString() == consecutivo) return i;
    return -1;
}

int filasDeLaLista(SesionDePrueba& s) {
    ConjuntoDatos& lista = s.datos().TFiltraServicios;
    // Fetches in batches of 100 until the set reports everything read, so the count covers the
    // full list and not only the first fetch.
    while (!lista.todoLeido())
        lista.leerMas(100);
    return lista.filasLeidas();
}

// PATH is saved first so the destructor can put it back.
PuertoGrabado::PuertoGrabado(Terminal& terminal) : pathAnterior_(qgetenv("PATH")) {
    const QString lp = dir_.filePath(QStringLiteral("lp"));
    QFile f(lp);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the stand-in lp");
    // The script appends whatever lp is given on standard input to "salida", so each job adds to
    // the same file. Its arguments are ignored.
    f.write("#!/bin/sh\ncat >> '" + QFile::encodeName(dir_.filePath(QStringLiteral("salida"))) + "'\n");
    f.close();
    // The owner's execute bit lets the shell run the script through PATH.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The temporary folder goes first so this lp is found before any installed one.
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + pathAnterior_);
    terminal.PuertoTicket = QStringLiteral("lp:CAJA");
}

PuertoGrabado::~PuertoGrabado() {
    qputenv("PATH", pathAnterior_);
}

QByteArray PuertoGrabado::bytes() const {
    QFile f(dir_.filePath(QStringLiteral("salida")));
    // Empty until the first job creates the file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PuertoGrabado::vaciar() {
    // Removing the file makes the next bytes() hold only jobs printed after this call.
    QFile::remove(dir_.filePath(QStringLiteral("salida")));
}

QByteArray golden(const char* carpetaYNombre) {
    QFile f(QStringLiteral(REDIXO_FIXTURES_DIR "/") + QLatin1StringView(carpetaYNombre));
    if (!f.open(QIODevice::ReadOnly)) {
        // Records a non-fatal failure and returns empty, so the comparison fails too but the test
        // goes on.
        ADD_FAILURE() << "cannot read " << carpetaYNombre;
        return {};
    }
    return f.readAll();
}

QByteArray cajon() {
    return golden("print/cajon_otro.bin"); // CONFIG.MODELO_EPSON of the demo shop is "TM-T 88"
}

// Keeps the requests whose "operacion" field equals the name, in the order the simulator recorded
// them.
QJsonArray peticiones(const SimuladorRed& red, const QString& operacion) {
    QJsonArray r;
    for (const QJsonValue& p : red.peticiones())
        if (p.toObject().value(QLatin1String("operacion")).toString() == operacion) r.append(p);
    return r;
}

QString campoPeticion(const QJsonValue& peticion, const QString& elemento) {
    // Scans the body in document order; the first start tag with that name at any depth gives its
    // text, nested elements' text included.
    QXmlStreamReader xml(peticion.toObject().value(QLatin1String("cuerpo")).toString());
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == elemento)
            return xml.readElementText(QXmlStreamReader::IncludeChildElements);
    return QStringLiteral("<ausente>");
}

// Every workflow's result passes through here, so the next step starts from the state the last one
// left.
ResultadoCobro PaginaCobro::guardar(ResultadoCobro r) {
    estado = r.estado;
    ultimo = r;
    return r;
}

ResultadoCobro PaginaCobro::procesar(int operacion, int servicio, const QString& llave, int tipoLlave) {
    PedidoCobro p;
    p.operacion = operacion;
    p.servicio = servicio;
    p.tipoLlave = tipoLlave;
    p.llave = llave;
    p.estado = estado;
    // The state left by the previous step goes in with the form.
    return guardar(ProcesarCobro(*s_.sesion, s_.cajero()).ejecutar(p));
}

ResultadoCobro PaginaCobro::clic(int fila) {
    // The grid's current row moves before the receipt is read from it, as a real click moves it
    // first.
    s_.datos().TFiltraServicios.irA(fila);
    PedidoCobro p;
    p.reciboSeleccionado = Recibo::deLaLista(s_.datos().TFiltraServicios, fila);
    p.estado = estado;
    return guardar(SeleccionRecibo(*s_.sesion, s_.cajero()).ejecutar(p));
}

ResultadoCobro PaginaCobro::segundoPaso() {
    PedidoCobro p;
    p.estado = estado;
    return guardar(SegundoPasoCobro(*s_.sesion, s_.cajero()).ejecutar(p));
}

// Query, click on row 0, then the second step. The button checks do not stop the test, so the
// payment is attempted even when they fail.
QString pagar(SesionDePrueba& s, PaginaCobro& p, int servicio, const QString& llave, int tipoLlave) {
    p.procesar(PedidoCobro::Pago, servicio, llave, tipoLlave);
    p.clic();
    EXPECT_EQ(p.estado.boton.texto(), QStringLiteral("Pagar"));
    EXPECT_TRUE(p.estado.boton.habilitado);
    p.segundoPaso();
    // The reference comes from the newest Pago row, and is empty when no payment was journaled.
    const QList<Fila> pagos = filasDiario(s.base, QStringLiteral("Pago"));
    return pagos.isEmpty() ? QString() : pagos.last().value(QStringLiteral("REFERENCIA"));
}

// Calls PagarServicio directly through the session's service client with the current row's bill
// and reference "1", without going through the page's workflows.
QString pagarEnOtraTienda(SesionDePrueba& s, const QString& tipoLlave) {
    const ConjuntoDatos& lista = s.datos().TFiltraServicios;
    ZNQws_servicios::tipoInfoServicio2 otraTienda;
    otraTienda.Servicio = lista.texto(QStringLiteral("COD_SERVICIO"));
    otraTienda.TipoLlave = tipoLlave;
    otraTienda.Llave = lista.texto(QStringLiteral("LLAVE"));
    otraTienda.LlavePago = lista.texto(QStringLiteral("LLAVE_PAGO"));
    otraTienda.TotalPago = lista.texto(QStringLiteral("MONTO"));
    otraTienda.Referencia = QStringLiteral("1");
    return s.sesion->HTTPRIO1_Servicios().PagarServicio(otraTienda, s.sesion->credenciales()).ErrorCodigo;
}
