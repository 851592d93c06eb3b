// Reprints from the journals of a real host database: the row found again by
// its voucher, the history rows that get a receipt, and the ones that do not.
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "billpay/ReimpresionServicio.h"
#include "common/Errores.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "topup/ReimpresionRecarga.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ApoyoImpresion.h"

namespace {
// One database shared by the whole suite. CONFIG supplies the header settings and the drawer
// model. The journal holds top-ups in states 2, 5 and 99, re-query and balance rows on vouchers
// 92, 93 and 95, and two rows with voucher 0. The service history holds payments and reversals
// that were applied (codes '00' and '0'), refused (a non-zero code) or left pending (NULL code),
// plus one row of each query type; the two copied rows take every bill column from tel-pago, so
// only type, key and code differ.
const char* const kArreglo = R"SQL(
UPDATE CONFIG SET RED_IXO_USUARIO = 'tienda01', RED_IXO_NOMBRE_ENTIDAD = 'Abarrotes José',
  RED_IXO_ENTIDAD = 'ENT-0042', ESTILO_ENC_1 = 'Negrita', ESTILO_ENC_2 = 'negrita', MODELO_EPSON = 'TM-U 300';
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO)
  VALUES ('Recarga', 3, 60001234, 1234567.50, 77, '2024-02-28 09:15:00', 'Muñoz', 2);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO)
  VALUES ('Recarga', 1, 88887777, 1000, 78, '2024-02-29 10:00:00', 'Peña', 2);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Recarga', 1, 88881111, 500, 90, '2024-03-01 10:00:00', 'Peña', 5);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Recarga', 1, 88882222, 500, 91, '2024-03-01 10:05:00', 'Peña', 99);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Recarga', 1, 88883333, 500, 92, '2024-03-01 10:10:00', 'Peña', 99);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Reconsulta', 1, 88883333, 500, 92, '2024-03-02 08:00:00', 'Rojas', 2);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Reconsulta', 2, 70004444, 2000, 93, '2024-03-03 09:00:00', 'Rojas', 2);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Recarga', 1, 88885555, 500, 95, '2024-03-04 10:00:00', 'Peña', 5);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Saldo', 1, 0, 0, 95, '2024-03-04 10:01:00', 'Peña', 2);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Saldo', 1, 0, 0, 0, '2024-03-04 10:02:00', 'Peña', 2);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA,
  USUARIO_LOGUEADO, RECARGA_ESTADO) VALUES ('Recarga', 1, 88886666, 1000, 0, '2024-03-04 10:03:00', 'Peña', 2);
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, COD_ERROR, NUMERO_RECIBO, NOMBRE, NUMERO,
  MES_COBRO, FECHA_LECTURA, FECHA_VENCIMIENTO, TARIFA_BASICA, EXCEDENTE, INTERURBANO, INTERNACIONAL, CARGOS_FIJOS,
  OTROS_CARGOS, NUEVE_ONCE, CELULAR_PLENO, CELULAR_REDUCIDO, MONTO_CREDITO, IMPUESTO, MONTO)
  VALUES ('25', 'Pago', 'tel-pago', '00', 'R-556677', 'María Peña', '22334455', '3', '15/02/2024', '10/03/2024',
  '1500', '1234567.5', '0', '12.3', '250.00', '0.05', '45', '999999.99', '100', '0', '1300', '11500');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, COD_ERROR, NUMERO_RECIBO, NISE, NOMBRE,
  CLIENTE_REDIXO, LOCALIZADOR, MEDIDOR, FACTURA, PERIODO, FECHA_VENCIMIENTO, CONSUMO, FECHA_DESDE, FECHA_HASTA,
  LECTURA_ANTERIOR, LECTURA_ACTUAL, MONTO_FACTURADO, IMPUESTO, IMPUESTO_BOMBEROS, MONTO)
  VALUES ('27', 'Reversion', 'ele-rev', '0', 'E-9001', '3001234', 'José Ñíguez', 'C-778899', '1-02-03-0404',
  'M 55', 'FAC-2024-0002', '02/2024', '10/03/2024', '245', NULL, '20240214', '10234', '10479', '1234567.5',
  '1500', '37.8', '1236105.30');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, COD_ERROR, NUMERO_RECIBO, NOMBRE, NUMERO,
  MES_COBRO, FECHA_LECTURA, FECHA_VENCIMIENTO, TARIFA_BASICA, EXCEDENTE, INTERURBANO, INTERNACIONAL, CARGOS_FIJOS,
  OTROS_CARGOS, NUEVE_ONCE, CELULAR_PLENO, CELULAR_REDUCIDO, MONTO_CREDITO, IMPUESTO, MONTO)
  SELECT COD_SERVICIO, 'Reversion', 'tel-rev-rechazada', '14', NUMERO_RECIBO, NOMBRE, NUMERO, MES_COBRO,
  FECHA_LECTURA, FECHA_VENCIMIENTO, TARIFA_BASICA, EXCEDENTE, INTERURBANO, INTERNACIONAL, CARGOS_FIJOS,
  OTROS_CARGOS, NUEVE_ONCE, CELULAR_PLENO, CELULAR_REDUCIDO, MONTO_CREDITO, IMPUESTO, MONTO
  FROM SERVICIOS_REDIXO WHERE LLAVE = 'tel-pago';
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, COD_ERROR, NUMERO_RECIBO, NOMBRE, NUMERO,
  MES_COBRO, FECHA_LECTURA, FECHA_VENCIMIENTO, TARIFA_BASICA, EXCEDENTE, INTERURBANO, INTERNACIONAL, CARGOS_FIJOS,
  OTROS_CARGOS, NUEVE_ONCE, CELULAR_PLENO, CELULAR_REDUCIDO, MONTO_CREDITO, IMPUESTO, MONTO)
  SELECT COD_SERVICIO, 'Pago', 'tel-pago-pendiente', NULL, NUMERO_RECIBO, NOMBRE, NUMERO, MES_COBRO,
  FECHA_LECTURA, FECHA_VENCIMIENTO, TARIFA_BASICA, EXCEDENTE, INTERURBANO, INTERNACIONAL, CARGOS_FIJOS,
  OTROS_CARGOS, NUEVE_ONCE, CELULAR_PLENO, CELULAR_REDUCIDO, MONTO_CREDITO, IMPUESTO, MONTO
  FROM SERVICIOS_REDIXO WHERE LLAVE = 'tel-pago';
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, COD_ERROR, MONTO)
  VALUES ('27', 'Pago', 'ele-pago-rechazado', '09', '1500');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, COD_ERROR, MONTO)
  VALUES ('27', 'Reversion', 'ele-rev-pendiente', NULL, '1500');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, MONTO) VALUES ('25', 'Consulta', 'consulta', '1500');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, MONTO) VALUES ('27', 'CnsltPago', 'cnsltpago', '1500');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, MONTO) VALUES ('25', 'Reconsulta', 'reconsulta', '1500');
COMMIT;
)SQL";

// The first row whose column holds the value (and, when given, whose
// TIPO_TRANSACCION is `tipo`) becomes current.
bool irA(ConjuntoDatos& ds, const QString& columna, const QVariant& valor, const char* tipo = nullptr) {
    // Scans from the first row on every call, so the match is the earliest in the data set's
    // order, and leaves the data set on it for the reprint functions to read as the current row;
    // values are compared as strings, so the int 77 matches the stored voucher 77.
    for (ds.primero(); !ds.fin(); ds.siguiente())
        if (ds.valor(columna).toString() == valor.toString() &&
            (!tipo || ds.valor(QStringLiteral("TIPO_TRANSACCION")).toString() == QLatin1StringView(tipo)))
            return true;
    // A miss leaves the data set past its last row.
    return false;
}

// The QFile closes when it goes out of scope, so the bytes are on disk before anything reads the
// port.
void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Each test opens its own connection and data sets on the shared database and starts with a port
// file holding one ANTERIOR line, so a test that must not print checks that the file still holds
// exactly that.
class Reimpresion : public ::testing::Test {
protected:
    // Built once before the first test; a row a test deletes stays deleted for the rest of the
    // suite.
    static void SetUpTestSuite() {
        base = new BaseDePrueba();
        base->sql(QString::fromUtf8(kArreglo));
    }
    // The database object lives until the last test of the suite has run.
    static void TearDownTestSuite() { delete base; }

    // Points the data module at the suite database's ini file before it connects.
    void SetUp() override {
        datos.setArchivoIni(base->archivoIni());
        // The scripted cashier passed here is the one whose avisos list the tests read.
        ASSERT_TRUE(datos.ConectarBaseDatos(datos.dbPVentas, datos.TLee, datos.TGraba,
                                            QStringLiteral("KORVANTE"), QStringLiteral("4KXWT7Qa"),
                                            QStringLiteral("Ubicacion"), cajero));
        // Opens the data sets that irA moves through.
        datos.abrirConjuntos();
        // Tickets go to a file in the database's folder.
        terminal.PuertoTicket = base->carpeta() + QStringLiteral("/TICKET.TXT");
        escribir(terminal.PuertoTicket, "ANTERIOR\r\n");
    }
    // Reads the port file in full at the moment of the call.
    QByteArray puerto() { return leerArchivo(terminal.PuertoTicket); }

    static BaseDePrueba* base;
    TRDatos datos;
    Terminal terminal;
    CajeroGuionado cajero;
};
BaseDePrueba* Reimpresion::base = nullptr;

TEST_F(Reimpresion, RecargaDesdeLaFilaGuardada) {
    // Voucher 77 is a confirmed (state 2) top-up with a seven-digit amount.
    ASSERT_TRUE(irA(datos.TTransacciones, QStringLiteral("COMPROBANTE"), 77));
    reimprimirRecarga(datos, terminal, cajero);
    // A successful reprint sends no message.
    EXPECT_TRUE(cajero.avisos.empty());
    EXPECT_TRUE(mismosBytes(puerto(), golden("reimpresion_recarga.bin")));
}

// Only a voucher the network confirmed has a receipt: a failed or unverified
// top-up is not reprinted as a sale, nor is a balance query (state 2 too).
TEST_F(Reimpresion, SoloRecargasConfirmadas) {
    // Vouchers 95 and 0 each have two rows, so each case names the type too, to land on the
    // intended one.
    const struct {
        int comprobante;
        const char* tipo;
        const char* aviso; // held by the message's text
    } casos[] = {
        {90, "Recarga", "con comprobante 90 no fue confirmada"}, // refused (state 5)
        {91, "Recarga", "con comprobante 91 no fue confirmada"}, // unverified (99)
        // refused; a balance query on the same voucher confirms nothing
        {95, "Recarga", "con comprobante 95 no fue confirmada"},
        {95, "Saldo", "\"Saldo\" no es una recarga"},
        {0, "Saldo", "\"Saldo\" no es una recarga"},
        {0, "Recarga", "no tiene comprobante de la red"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.comprobante) + " " + c.tipo);
        cajero.avisos.clear();
        ASSERT_TRUE(irA(datos.TTransacciones, QStringLiteral("COMPROBANTE"), c.comprobante, c.tipo));
        reimprimirRecarga(datos, terminal, cajero);
        // Exactly one message per refusal.
        ASSERT_EQ(cajero.avisos.size(), 1u);
        EXPECT_EQ(cajero.avisos[0].titulo, QStringLiteral("Reimprimir Ticket"));
        EXPECT_TRUE(cajero.avisos[0].texto.contains(QString::fromUtf8(c.aviso)))
            << cajero.avisos[0].texto.toStdString();
        // Nothing is printed: the port still holds only the line SetUp wrote.
        EXPECT_EQ(puerto(), QByteArray("ANTERIOR\r\n"));
    }
}

// A top-up a re-query confirmed prints what was sold, when and by whom: the
// sale's row, whichever of the voucher's rows is picked; the re-query's row
// only when the journal has no sale row.
TEST_F(Reimpresion, RecargaConfirmadaPorReconsultaSaleConLosDatosDeLaVenta) {
    // Voucher 92 has a state-99 Recarga row and a state-2 Reconsulta row; starting from either
    // must print the same ticket.
    for (const char* tipo : {"Recarga", "Reconsulta"}) {
        SCOPED_TRACE(tipo);
        ASSERT_TRUE(irA(datos.TTransacciones, QStringLiteral("COMPROBANTE"), 92, tipo));
        reimprimirRecarga(datos, terminal, cajero);
        EXPECT_TRUE(mismosBytes(puerto(), golden("reimpresion_reconsultada.bin")));
    }
    // Voucher 93 has only a Reconsulta row, so that row's own date, cashier and phone are printed.
    ASSERT_TRUE(irA(datos.TTransacciones, QStringLiteral("COMPROBANTE"), 93));
    reimprimirRecarga(datos, terminal, cajero);
    const auto lineas = lineasDe(puerto());
    ASSERT_EQ(lineas.size(), 29);
    // Entries 4 and 5 of the split ticket carry the re-query's date and cashier.
    EXPECT_EQ(lineas.mid(4, 2), (QList<QByteArray>{"Fecha: 03/03/2024\r\n", "Por: Rojas\r\n"}));
    // The phone appears after a fixed parenthesised prefix.
    EXPECT_EQ(lineas[8], QByteArray("Numero Recargado: (506) 70004444\r\n"));
    EXPECT_TRUE(cajero.avisos.empty());
}

TEST_F(Reimpresion, HistorialVacioOFilaQueYaNoEstaAvisaYNoImprime) {
    // Position on voucher 78, then delete that row underneath the open data set; the reprint must
    // notice it is gone.
    ASSERT_TRUE(irA(datos.TTransacciones, QStringLiteral("COMPROBANTE"), 78));
    base->sql(QStringLiteral("DELETE FROM TRANSACCIONES_RED_IXO WHERE COMPROBANTE = 78; COMMIT;"));
    reimprimirRecarga(datos, terminal, cajero);
    ASSERT_EQ(cajero.avisos.size(), 1u);
    // The message names the missing voucher.
    EXPECT_TRUE(cajero.avisos[0].texto.contains(QStringLiteral("78")))
        << cajero.avisos[0].texto.toStdString();

    // No voucher is -1, so this condition gives an empty journal.
    datos.TTransacciones.setSelect(datos.TTransacciones.tabla().sqlSelect() +
                                   QStringLiteral(" WHERE COMPROBANTE = -1"));
    datos.TTransacciones.reabrir();
    reimprimirRecarga(datos, terminal, cajero);
    // Unlike an empty service history, an empty journal still warns the cashier.
    ASSERT_EQ(cajero.avisos.size(), 2u);
    EXPECT_EQ(cajero.avisos[1].titulo, QStringLiteral("Reimprimir Ticket"));
    // Neither call printed.
    EXPECT_EQ(puerto(), QByteArray("ANTERIOR\r\n"));
}

// Bill receipts carry the printing moment in line 6, the one they are given;
// every other byte is the golden file's.
TEST_F(Reimpresion, PagosYReversionesSalenConSuRecibo) {
    // The applied payment (code '00') and reversal (code '0') both print.
    const struct {
        const char* llave;
        const char* golden;
    } casos[] = {{"tel-pago", "telefono_pago.bin"}, {"ele-rev", "electricidad_reversion.bin"}};
    // A moment unlike the golden one, so entry 5 can only match if the printing moment comes from
    // this argument.
    const QDateTime momento(QDate(2026, 12, 31), QTime(23, 59, 58));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.llave);
        ASSERT_TRUE(irA(datos.TServicios, QStringLiteral("LLAVE"), QString::fromLatin1(c.llave)));
        reimprimirServicio(datos, terminal, cajero, momento);
        auto impreso = lineasDe(puerto());
        auto esperado = lineasDe(golden(c.golden));
        ASSERT_EQ(impreso.size(), esperado.size());
        // Entry 5 holds the moment as day/month/year, two spaces, then 24-hour time.
        EXPECT_EQ(impreso[5], QByteArray("31/12/2026  23:59:58\r\n")) << visible(impreso[5]);
        // Put the golden entry back so every other byte is compared.
        impreso[5] = esperado[5];
        EXPECT_TRUE(mismosBytes(impreso.join(), esperado.join()));
    }
    // No message for either receipt.
    EXPECT_TRUE(cajero.avisos.empty());
}

// A payment or reversal the network refused, or whose answer never came, has
// no receipt: the cashier is told why and the port keeps its last ticket.
TEST_F(Reimpresion, SoloPagosYReversionesAplicadosTienenRecibo) {
    // Refusals quote the stored code; pending rows, with a NULL code, send the cashier to a
    // re-query worded for a payment or for a reversal.
    const struct {
        const char* llave;
        const char* texto;
    } casos[] = {
        {"tel-rev-rechazada",
         "Esta reversión no fue completada por la red (código 14); no tiene comprobante."},
        {"ele-pago-rechazado", "Este pago no fue completado por la red (código 09); no tiene comprobante."},
        {"tel-pago-pendiente", "Todavía no se sabe si la red aplicó este pago; no tiene comprobante. "
                               "Resuélvalo primero con una \"Reconsulta\"."},
        {"ele-rev-pendiente", "Todavía no se sabe si la red aplicó esta reversión; no tiene comprobante. "
                              "Resuélvala primero con una \"Reconsulta\" del pago."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.llave);
        cajero.avisos.clear();
        ASSERT_TRUE(irA(datos.TServicios, QStringLiteral("LLAVE"), QString::fromLatin1(c.llave)));
        // An invalid moment is enough, since none of these rows prints.
        reimprimirServicio(datos, terminal, cajero, QDateTime());
        ASSERT_EQ(cajero.avisos.size(), 1u);
        // Refused and pending rows get a warning icon, while the queries below get an error icon.
        EXPECT_EQ(cajero.avisos[0].icono, Icono::Advertencia);
        EXPECT_EQ(cajero.avisos[0].titulo, QStringLiteral("Ticket no disponible."));
        EXPECT_EQ(cajero.avisos[0].texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(puerto(), QByteArray("ANTERIOR\r\n"));
    }
}

TEST_F(Reimpresion, ConsultasNoTienenTicket) {
    // One row of each query type, all refused with the same error text.
    for (const char* llave : {"consulta", "cnsltpago", "reconsulta"}) {
        SCOPED_TRACE(llave);
        ASSERT_TRUE(irA(datos.TServicios, QStringLiteral("LLAVE"), QString::fromLatin1(llave)));
        // avisos is not cleared between these iterations, so the count is taken before each call.
        const auto antes = cajero.avisos.size();
        reimprimirServicio(datos, terminal, cajero, QDateTime());
        ASSERT_EQ(cajero.avisos.size(), antes + 1);
        EXPECT_EQ(cajero.avisos.back().icono, Icono::Error);
        EXPECT_EQ(cajero.avisos.back().titulo, QStringLiteral("Ticket no disponible."));
        EXPECT_EQ(
            cajero.avisos.back().texto,
            QStringLiteral("Solo se pueden emitir tickets correspondientes a \"Pagos\" ó \"Reversiones\"."));
    }
    // None of the queries printed.
    EXPECT_EQ(puerto(), QByteArray("ANTERIOR\r\n"));

    // An empty history: nothing at all.
    datos.TServicios.setSelect(datos.TServicios.tabla().sqlSelect() + QStringLiteral(" WHERE 1 = 0"));
    // Reopened with a condition no row meets, giving an empty history.
    datos.TServicios.reabrir();
    const auto antes = cajero.avisos.size();
    reimprimirServicio(datos, terminal, cajero, QDateTime());
    // An empty history adds no message, unlike the empty journal above.
    EXPECT_EQ(cajero.avisos.size(), antes);
    EXPECT_EQ(puerto(), QByteArray("ANTERIOR\r\n"));
}

TEST_F(Reimpresion, CajonConElModeloDeConfig) {
    // This overload reads the model from CONFIG, which holds the exact model string, so the longer
    // drawer sequence is expected.
    AbreCajon(datos, terminal);
    EXPECT_TRUE(mismosBytes(puerto(), golden("cajon_tmu300.bin")));
}
