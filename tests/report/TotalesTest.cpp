// Reports a shop can close its day with, read back from their PDFs: the
// totals of the shipped reports equal the sum of their rows (payments add,
// reversals subtract) over a table of days, formats are applied, no text
// leaves its cell, and the hand-written template with each feature prints
// what its groups, totals and functions say.
#include "ApoyoReporte.h"
#include "MaquetaReporte.h"
#include "PresentadorPdf.h"
#include "billpay/HistorialServicios.h"
#include "billpay/ReporteServicios.h"
#include "common/Dinero.h"
#include "data/TRDatos.h"
#include "report/ErrorPlantilla.h"
#include "report/Reporte.h"
#include "topup/HistorialRecargas.h"
#include "topup/ReporteRecargas.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Day 1: every kind of bill operation. Day 3: ninety payments, every tenth
// one reversed, over several pages. Day 2: nothing.
const char* const kDias = R"SQL(
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, COD_ERROR, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('25', 1001, 'Pago', '7', '22334455', 'Corporación de Servicios Múltiples del Valle Central Sociedad Anónima', '12000.50', '00', 'Transacción exitosa', '2026-10-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, COD_ERROR, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('27', 1002, 'Pago', '5', '77665544', 'Ana Solís', '8000', '00', 'Transacción exitosa', '2026-10-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, COD_ERROR, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('27', 1003, 'Reversion', '5', '77665544', 'Ana Solís', '8000', '0', 'Reversión aplicada', '2026-10-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('25', 1004, 'Pago', '7', '88887777', 'Pedro Mora', '5000', 'Resultado desconocido: enviado a Red Ixó el 01/10/2026 10:00:00 por ana con la referencia 000000001004', '2026-10-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, COD_ERROR, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('25', 1005, 'Pago', '7', '88886666', 'Luis Vega', '700', '41', 'Servicio no disponible en este momento, intente más tarde', '2026-10-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('27', 1006, 'CnsltPago', '3', '4455667788', 'Marta Soto', '3000', 'Consulta exitosa', '2026-10-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, COD_ERROR, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('25', 1007, 'Reconsulta', '7', '22334455', 'Corporación de Servicios Múltiples del Valle Central Sociedad Anónima', '12000.50', '00', 'Transacción exitosa', '2026-10-01');
set term ^;
execute block as declare i int = 0; begin
  while (i < 90) do begin
    insert into SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, COD_ERROR, ERROR_DESCRIPCION, FECHA_TRANSACCION)
      values (iif(mod(:i, 2) = 0, '25', '27'), 2000 + :i, trim(iif(mod(:i, 10) = 9, 'Reversion', 'Pago')), '7', 88000000 + :i,
              'Cliente ' || :i, cast(100 + :i * 37.25 as varchar(20)), '00', 'Transacción exitosa', '2026-10-03');
    i = i + 1;
  end
end^
set term ;^
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, SALDO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, ERROR_DESCRIPCION)
  VALUES ('Recarga', 1, 88881111, 1000, 250000, 9101, '2026-10-01 09:00:00', 'ana', 2, 'Recarga exitosa');
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, SALDO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, ERROR_DESCRIPCION)
  VALUES ('Recarga', 2, 88882222, 2500, 247500, 9102, '2026-10-01 09:30:00', 'ana', 2, 'Recarga exitosa');
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, ERROR_DESCRIPCION)
  VALUES ('Recarga', 3, 88883333, 500, 9103, '2026-10-01 10:00:00', 'ana', 5, 'El número no existe o no acepta recargas de este operador');
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, ERROR_DESCRIPCION)
  VALUES ('Recarga', 1, 88884444, 3000, 9104, '2026-10-01 11:00:00', 'ana', 99, 'Resultado desconocido: enviada a Red Ixó el 01/10/2026 11:00:00 por ana');
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, ERROR_DESCRIPCION)
  VALUES ('Reconsulta', 1, 88881111, 1000, 9101, '2026-10-01 12:00:00', 'ana', 2, 'Recarga exitosa');
COMMIT;
)SQL";

// Formats an amount given in hundredths with the current regional format, so expected lines are
// built the same way the reports print money; for example 2000050 gives the text of 20,000.50 in
// that format.
QString dinero(qint64 centimos) {
    return Dinero::desdeCentimos(centimos).formatear(FormatoRegional::actual());
}

// One report session, loaded once with kDias, is shared by every test of the suite, so a test that
// changes its data sets (filters, a new select) leaves them changed for the tests that follow.
class Totales : public ::testing::Test {
protected:
    // The whole table of days is inserted once per suite rather than per test, since the reports
    // only read it.
    static void SetUpTestSuite() { s_ = new SesionReporte(QString::fromUtf8(kDias)); }
    static void TearDownTestSuite() {
        delete s_;
        s_ = nullptr;
    }
    // Each test registers a presenter that is a local variable; clearing it after the test keeps
    // the shared session from holding the address of an object that no longer exists.
    void TearDown() override { s_->sesion->setPresentadorReportes(nullptr); }

    // All tests of one run write to the same file inside a per-test temporary directory, so each
    // render overwrites the previous one before it is read back.
    QString pdf() const { return dir_.filePath(QStringLiteral("reporte.pdf")); }
    // A services filter for a single day of October 2026: both ends of the range are that day.
    static FiltroServicios diaServicios(int dia) {
        FiltroServicios f;
        f.desde = f.hasta = QDate(2026, 10, dia);
        return f;
    }

    // Every word of the PDF lies inside the box of a text that the layout
    // placed on that page (the box it grew to): nothing runs past a border.
    static void ningunaPalabraFuera(const QString& ruta, const MaquetaReporte& m) {
        // Converts the layout's units to PDF points at 72 per 96, the ratio of PDF points to
        // 96-per-inch units.
        const double punto = 72.0 / 96.0;
        // An empty word list would make the loop below prove nothing, so it fails first.
        const std::vector<PalabraPdf> palabras = palabrasPdf(ruta);
        ASSERT_FALSE(palabras.empty());
        for (const PalabraPdf& w : palabras) {
            // A word on a page the layout does not have can't be matched against any band.
            ASSERT_LT(w.pagina, m.paginas());
            bool dentro = false;
            // Searches every placed band of the word's page and every text in it; the inner loop
            // stops at the first box that contains the word.
            for (const Colocacion& c : m.pagina(w.pagina).bandas) {
                for (size_t k = 0; k < c.banda->textos.size() && !dentro; ++k) {
                    const ObjetoTexto& t = c.banda->textos[k];
                    // The text's own box is moved by the band's placement and by the drop the
                    // layout gave this text, then its height is replaced by the height it grew to,
                    // so a stretched cell counts with its full size.
                    QRectF caja = t.caja.translated(c.x, c.y + c.bajada(k));
                    caja.setHeight(c.altoTexto(k, t.caja.height()));
                    const QRectF enPuntos(caja.topLeft() * punto, caja.size() * punto);
                    // Horizontally to a tenth of a point; vertically the
                    // font's own box may reach past a tight cell by a little.
                    dentro = enPuntos.adjusted(-0.1, -1.5, 0.1, 1.5).contains(w.caja);
                }
                // Once a box is found the remaining bands of the page are not searched.
                if (dentro) break;
            }
            // The message gives the word, its one-based page and its corners so a word outside
            // every cell can be found in the PDF.
            EXPECT_TRUE(dentro) << "\"" << w.texto.toStdString() << "\" page " << w.pagina + 1 << " at "
                                << w.caja.x() << "," << w.caja.y() << " - " << w.caja.right() << ","
                                << w.caja.bottom();
        }
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; null outside the suite.
    static SesionReporte* s_;
    QTemporaryDir dir_;
    // Gives each test the template folder under the name PathReportes, which the emit calls and
    // the admin tool rely on to find their templates.
    VariableEntorno plantillas_{"PathReportes", REDIXO_REPORTES_DIR};
};
SesionReporte* Totales::s_ = nullptr;

// Keeps the prepared report's layout for the checks on cells.
class PresentadorMaqueta : public PresentadorReporte {
public:
    // The inner PDF presenter writes to the given path; this class adds the layout checks on top
    // of it.
    explicit PresentadorMaqueta(QString ruta) : pdf(std::move(ruta)) {}
    // The PDF is written before the layout is built and checked, which matters because the check
    // reads the PDF back from the file just written.
    void mostrar(const Reporte& r) override {
        pdf.mostrar(r);
        // The layout is rebuilt from the same prepared report, so its pages and boxes are the ones
        // the PDF was drawn from.
        const MaquetaReporte m(r);
        paginas = m.paginas();
        // The check is optional; with none set only the page count is kept.
        if (revisar) revisar(m);
    }
    PresentadorPdf pdf;
    int paginas = 0;
    std::function<void(const MaquetaReporte&)> revisar;
};
} // namespace

// The shipped services report over a table of days: what its summary says is
// the sum of the listed rows, payments adding and reversals subtracting;
// every amount is formatted; nothing is cut or runs past its cell.
TEST_F(Totales, ServiciosSumanSusFilas) {
    // Day 3's rows, as the execute block made them.
    qint64 pagos3 = 0, reversiones3 = 0;
    // Day 3's insert loop makes 90 rows with amount 100 + i * 37.25, so i = 1 gives 137.25, here
    // 13725 hundredths; rows with i % 10 == 9 (i = 9, 19, …, 89) are reversals, giving 9 reversals
    // and 81 payments.
    int nPagos3 = 0, nReversiones3 = 0;
    for (int i = 0; i < 90; ++i) {
        const qint64 centimos = 10000 + i * 3725;
        if (i % 10 == 9) {
            reversiones3 += centimos;
            ++nReversiones3;
        } else {
            pagos3 += centimos;
            ++nPagos3;
        }
    }
    // Each case lists what the services summary must show for one day: counts and amounts per kind
    // of operation, the total row count and the fewest pages the report may have.
    const struct {
        const char* caso;
        int dia;
        int filas;
        int pagos;
        qint64 montoPagos;
        int reversiones;
        qint64 montoReversiones;
        int sinConfirmar;
        qint64 montoSinConfirmar;
        int rechazados;
        int consultas;
        int paginasMinimas;
    } casos[] = {
        {"pagos, una reversión, uno sin confirmar, uno rechazado y consultas", 1, 7, 2, 2000050, 1, 800000, 1,
         500000, 1, 2, 1},
        {"más de una página", 3, 90, nPagos3, pagos3, nReversiones3, reversiones3, 0, 0, 0, 0, 2},
    };
    // Day 1 case: payments 1001 and 1002 make 12,000.50 + 8,000 = 20,000.50; reversal 1003 is
    // 8,000; 1004 has no error code and is the unconfirmed 5,000; 1005 with code 41 is the one not
    // applied; 1006 and 1007 are the two queries; seven rows in all, net 12,000.50.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        PresentadorMaqueta p(pdf());
        // The lambda checks the same file the presenter just wrote, after every render of this
        // case.
        p.revisar = [&](const MaquetaReporte& m) { ningunaPalabraFuera(pdf(), m); };
        // The history is filtered to the same day before emitting, since the report is emitted
        // over the session's data rather than its own query.
        HistorialServicios::filtrar(s_->datos(), diaServicios(c.dia));
        s_->sesion->setPresentadorReportes(&p);
        emitirReporteServicios(*s_->sesion, diaServicios(c.dia), s_->cajero());
        // Exactly one render per emission; zero would mean the report was not shown, and the
        // remaining checks would read a stale file.
        ASSERT_EQ(p.pdf.veces(), 1);
        // Day 3's ninety rows must spill onto a second page, which exercises the page count in the
        // footer and the cell check across pages.
        EXPECT_GE(p.paginas, c.paginasMinimas);
        const QString t = simplificado(textoPdf(pdf()));
        // The collected total is payments minus reversals; for day 1 that is 2000050 - 800000 =
        // 1200050, shown as 12,000.50.
        const qint64 neto = c.montoPagos - c.montoReversiones;
        for (const QString& linea :
             {QStringLiteral("Pagos aplicados %1 %2").arg(c.pagos).arg(dinero(c.montoPagos)),
              QStringLiteral("Reversiones aplicadas (se restan) %1 %2")
                  .arg(c.reversiones)
                  .arg(dinero(-c.montoReversiones)),
              QStringLiteral("Pagos y reversiones sin confirmar (no suman; reconsúltelos) %1 %2")
                  .arg(c.sinConfirmar)
                  .arg(dinero(c.montoSinConfirmar)),
              QStringLiteral("Pagos y reversiones que Red Ixó no aplicó %1").arg(c.rechazados),
              QStringLiteral("Consultas y reconsultas %1").arg(c.consultas),
              QStringLiteral("Total cobrado (pagos menos reversiones) %1 %2").arg(c.filas).arg(dinero(neto)),
              QStringLiteral("Página 1 de %1").arg(p.paginas)})
            EXPECT_TRUE(t.contains(linea)) << linea.toStdString() << "\n" << t.toStdString();
        // An ellipsis in the text means some cell cut its content, which the shipped services
        // report must never do.
        EXPECT_FALSE(t.contains(QStringLiteral("…"))) << "a text was cut:\n" << t.toStdString();
    }
    // Day 1's long name and long message are there whole.
    HistorialServicios::filtrar(s_->datos(), diaServicios(1));
    // A plain PDF presenter is enough here since only the words are checked, not the cells.
    PresentadorPdf p(pdf());
    s_->sesion->setPresentadorReportes(&p);
    emitirReporteServicios(*s_->sesion, diaServicios(1), s_->cajero());
    const QString t = simplificado(textoPdf(pdf()));
    // The long company name, the reference inside 1004's long message and each amount of day 1
    // must appear whole and formatted with thousands separators and two decimals.
    for (const char* palabra : {"Corporación", "Múltiples", "Anónima", "000000001004", "12,000.50",
                                "8,000.00", "3,000.00", "700.00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(palabra))) << palabra;
    // An empty day is the Part's message, not a report.
    HistorialServicios::filtrar(s_->datos(), diaServicios(2));
    // Day 2 has no rows, so the presenter must never be asked to render.
    PresentadorPdf vacio(pdf());
    s_->sesion->setPresentadorReportes(&vacio);
    emitirReporteServicios(*s_->sesion, diaServicios(2), s_->cajero());
    EXPECT_EQ(vacio.veces(), 0);
    // The empty day produces exactly one notice for the cashier instead; it is cleared so later
    // tests start with no notices.
    ASSERT_EQ(s_->cajero().avisos.size(), 1u);
    s_->cajero().avisos.clear();
}

// The shipped top-up report: only successful top-ups are sold; unverified
// ones are told apart; an empty day is a report of zeros.
TEST_F(Totales, RecargasSumanSusFilas) {
    // Each case lists six lines that must appear in the top-up report of one day.
    const struct {
        const char* caso;
        int dia;
        const char* lineas[6];
    } casos[] = {
        {"exitosas, fallida, sin verificar y una reconsulta",
         1,
         {"Recargas exitosas 2 3,500.00", "Recargas sin verificar (no suman; reconsúltelas) 1 3,000.00",
          "Recargas fallidas 1", "Otras operaciones (reconsultas, saldo) 1",
          "Total vendido (recargas exitosas) 5 3,500.00", "01/10/2026 09:30:00"}},
        {"día vacío",
         2,
         {"Recargas exitosas 0 0.00", "Recargas sin verificar (no suman; reconsúltelas) 0 0.00",
          "Recargas fallidas 0", "Otras operaciones (reconsultas, saldo) 0",
          "Total vendido (recargas exitosas) 0 0.00", "Página 1 de 1"}},
    };
    // Day 1: the 1,000 and 2,500 rows make 2 successful top-ups for 3,500.00, the 3,000 row is
    // unverified and does not add, the 500 row failed and the Reconsulta row is another operation;
    // all five rows are counted but only 3,500.00 is sold.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Top-ups have their own filter type; both ends are the case's day.
        FiltroRecargas f;
        f.desde = f.hasta = QDate(2026, 10, c.dia);
        PresentadorMaqueta p(pdf());
        p.revisar = [&](const MaquetaReporte& m) { ningunaPalabraFuera(pdf(), m); };
        s_->sesion->setPresentadorReportes(&p);
        // Unlike the services report, no history filter is applied first and no cashier is passed.
        emitirReporteRecargas(*s_->sesion, f);
        const QString t = simplificado(textoPdf(pdf()));
        for (const char* l : c.lineas)
            EXPECT_TRUE(t.contains(QString::fromUtf8(l))) << l << "\n" << t.toStdString();
        // No top-up text may be cut, on the full day or the empty one.
        EXPECT_FALSE(t.contains(QStringLiteral("…"))) << t.toStdString();
    }
}

// The hand-written template with each feature, over days 1 and 3 ordered by
// day and service, read back.
TEST_F(Totales, PlantillaConCadaRasgo) {
    // The template test replaces the shared services select, so any later test using TServicios
    // sees this query's rows.
    ConjuntoDatos& ds = s_->datos().TServicios;
    ds.cerrar();
    // Days 1 and 3, payments and reversals only: five rows from day 1 (1001 to 1005) and ninety
    // from day 3, ninety-five in all, ordered by day then service then sequence.
    ds.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where FECHA_TRANSACCION in ('2026-10-01', "
                                "'2026-10-03') and TIPO_TRANSACCION in ('Pago', 'Reversion') order by "
                                "FECHA_TRANSACCION, COD_SERVICIO, CONSECUTIVO_TRANSACCION"));
    ds.abrir();
    Reporte r;
    // The hand-written closing template; loading must succeed and skip nothing, so every feature
    // the checks below expect is actually read.
    ASSERT_TRUE(r.cargarDesdeArchivo(QStringLiteral(REDIXO_FIXTURES_DIR "/report/Cierre.fr3")));
    EXPECT_TRUE(r.omitidos().isEmpty()) << r.omitidos().join('\n').toStdString();
    // The data set is bound under the name the template's bands refer to.
    r.enlazar(PlantillasReporte::dbReporte, ds);
    r.setTexto(QStringLiteral("NombreEmpresa"), QStringLiteral("Minisúper La Esquina"));
    // A fixed moment makes the printed date line reproducible.
    r.setMomento(QDateTime(QDate(2026, 10, 3), QTime(18, 5)));
    // The report must be prepared before being shown; mostrar here is called directly instead of
    // through the session.
    r.preparar();
    PresentadorMaqueta p(pdf());
    p.revisar = [&](const MaquetaReporte& m) { ningunaPalabraFuera(pdf(), m); };
    p.mostrar(r);
    const QString t = simplificado(textoPdf(pdf()));

    // Day 1: payments 12,000.50 + 8,000 + 5,000 + 700, the reversal -8,000.
    // Day 3: the ninety rows, reversals negative.
    qint64 dia3 = 0, menor = 0, mayor = 0, todos = 0;
    // Day 3's signed total: payments add and the nine reversals subtract.
    for (int i = 0; i < 90; ++i) {
        const qint64 c = 10000 + i * 3725;
        dia3 += i % 10 == 9 ? -c : c;
    }
    // Day 1's net with the reversal subtracted: 1200050 + 800000 + 500000 + 70000 - 800000 =
    // 1770050.
    const qint64 dia1 = 1200050 + 800000 + 500000 + 70000 - 800000;
    // Reversed amount: 1003's 8,000 plus day 3's nine reversals, 9 * 10000 + 3725 * (9 + 19 + … +
    // 89) = 90000 + 3725 * 441 = 1732725, so 2532725 in all over ten reversals.
    qint64 reversiones = 800000;
    for (int i = 9; i < 90; i += 10)
        reversiones += 10000 + i * 3725;
    // The average is over absolute amounts: day 1 counts 1003's reversal as a positive 8,000,
    // giving 3370050 before day 3's rows are added.
    todos = 1200050 + 800000 + 800000 + 500000 + 70000;
    for (int i = 0; i < 90; ++i)
        todos += 10000 + i * 3725;
    menor = 10000;                                             // 100.00, day 3
    mayor = 1200050;                                           // 12,000.50, day 1
    const qint64 promedio = (todos * 100 * 2 + 95) / (95 * 2); // ten-thousandths, half away from zero
    // Service 25 on day 1 has 1001, 1004 and 1005 (3 rows, 17,700.50) and service 27 has 1002 and
    // 1003 (2 rows, 0.00); the period total covers all 95 rows.
    for (const QString& parte : {
             QStringLiteral("CIERRE DE MINISÚPER LA ESQUINA"),
             QStringLiteral("Impreso el sábado 3 de octubre de 2026, 18:05"),
             QStringLiteral("Día jueves 01/10/2026"),
             QStringLiteral("Día sábado 03/10/2026"),
             QStringLiteral("ICE Telefonía (3 operaciones)"),
             QStringLiteral("ICE Electricidad (2 operaciones)"),
             QStringLiteral("Subtotal del servicio (3 filas) 17,700.50"), // 12,000.50 + 5,000 + 700
             QStringLiteral("Subtotal del servicio (2 filas) 0.00"),      // 8,000 - 8,000
             QStringLiteral("Total del día: %1").arg(dinero(dia1)),
             QStringLiteral("Total del día: %1").arg(dinero(dia3)),
             QStringLiteral("Total: %1 en 95 operaciones (95 líneas)").arg(dinero(dia1 + dia3)),
             QStringLiteral("Menor %1, mayor %2, promedio %3")
                 .arg(dinero(menor), dinero(mayor),
                      Dinero::desdeUnidades(promedio).formatear(FormatoRegional::actual())),
             QStringLiteral("Reversiones: 10 por %1").arg(dinero(reversiones)),
             QStringLiteral("Reversión 1: 1003 por 8,000.00"),
             QStringLiteral("Neto del período: %1").arg(dinero(dia1 + dia3)),
             QStringLiteral("01/10/2026"),
             QStringLiteral("-8,000.00"),
         })
        EXPECT_TRUE(t.contains(parte)) << parte.toStdString() << "\n" << t.toStdString();
    // The last page's running total is the period's; each page's own totals
    // add up to it.
    const QStringList paginas = textoPdf(pdf()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // At least two pages, or the per-page footers below could not show that page sums add up.
    ASSERT_GE(paginas.size(), 2);
    qint64 suma = 0;
    QString ultimoVan;
    // Each page footer gives that page's sum and the running total so far; the pattern accepts
    // negatives and thousands separators.
    static const QRegularExpression pie(
        QStringLiteral("En esta página: (-?[\\d,]+\\.\\d\\d); van: (-?[\\d,]+\\.\\d\\d)"));
    // Pages are split at form feeds; a page without the footer is skipped, so only pages that
    // print it count.
    for (const QString& pg : paginas) {
        const auto m = pie.match(simplificado(pg));
        if (!m.hasMatch()) continue;
        // Reading the printed amount back into hundredths lets the page sums be added exactly.
        suma += Dinero::leer(m.captured(1))->centimos();
        ultimoVan = m.captured(2);
    }
    // The sum of each page's own total must equal the period net, dia1 + dia3.
    EXPECT_EQ(dinero(suma), dinero(dia1 + dia3));
    EXPECT_EQ(ultimoVan, dinero(dia1 + dia3));
    // The non-stretching note column cuts the long message, with its mark.
    EXPECT_TRUE(t.contains(QStringLiteral("Resultado…")) || t.contains(QStringLiteral("Resultado d…")) ||
                t.contains(QStringLiteral("…")))
        << t.toStdString();
    // The logo is in the PDF.
    QProcess imagenes;
    // pdfimages -list prints one line per embedded image with its width and height; the logo is
    // looked for as a 48 by 24 picture.
    imagenes.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf()});
    // A minute at most; a timeout fails the test instead of hanging it.
    ASSERT_TRUE(imagenes.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(imagenes.readAllStandardOutput()).contains(QLatin1String(" 48    24 ")))
        << "no 48x24 picture";
}

// "Never a silent wrong figure": a total the script would accumulate is an
// error that names it, unless the module gives that value.
TEST(TotalesDelGuion, ValorQueNadieDaEsError) {
    // A template whose script adds one to Total each time a data row prints, while the summary
    // shows [Total] and the module declares Total as 0.
    const QByteArray xml =
        "<TfrxReport ScriptText.Text=\"var Total: Extended;&#13;&#10;procedure "
        "MasterData1OnBeforePrint(Sender: "
        "TfrxComponent);&#13;&#10;begin&#13;&#10;  Total := Total + 1;&#13;&#10;end;&#13;&#10;begin end.\">"
        "<Variables><item Name=\"Total\" Value=\"0\"/></Variables>"
        "<TfrxReportPage Name=\"P\"><TfrxReportSummary Name=\"S\" Height=\"20\"><TfrxMemoView "
        "Name=\"mTotal\" "
        "Text=\"Total: [Total]\"/></TfrxReportSummary></TfrxReportPage></TfrxReport>";
    Reporte r;
    // Loading from text needs a file name, used here for the template's name.
    r.cargarDesdeTexto(xml, QStringLiteral("cierre.fr3"));
    try {
        // Preparing must refuse, since printing would show 0 rather than what the script would
        // have accumulated; reaching the next line is a failure.
        r.preparar();
        ADD_FAILURE() << "prepared: it would print Total: 0";
    } catch (const ErrorPlantilla& e) {
        // The error must name the text object that shows the value and say the script computes it.
        EXPECT_TRUE(e.razon().contains(QLatin1String("mTotal"))) << e.razon().toStdString();
        EXPECT_TRUE(e.razon().contains(QLatin1String("[Total] lo calcula el guion")))
            << e.razon().toStdString();
    }
    // The module gives it: the value is the module's.
    r.setVariable(QStringLiteral("Total"), QStringLiteral("'12'"));
    r.preparar();
    // The summary's only text: first page, first band, first text.
    const ObjetoTexto& t = r.plantilla().paginas[0].bandas[0].textos[0];
    // With the variable given, the text shows the module's 12 and nothing is skipped.
    EXPECT_EQ(r.texto(t, {}), QStringLiteral("Total: 12"));
    EXPECT_TRUE(r.omitidos().isEmpty()) << r.omitidos().join('\n').toStdString();
}

namespace {
// The admin tool's exit code and both output streams; -1 until a normal exit is seen.
struct Salida {
    int codigo = -1;
    QString out, err;
};

// Runs the admin tool with the arguments, waiting up to 30 seconds to start and two minutes to
// finish, and reads both outputs once it ends.
Salida admin(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(REDIXO_BINARY_DIR "/src/tools/redixo-admin"), args);
    EXPECT_TRUE(p.waitForStarted(30000));
    EXPECT_TRUE(p.waitForFinished(120000));
    // A crash or kill is reported as -1, so it never passes for an expected exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

// The reports without a window: the same document as the page's, for the
// dates asked; 2 and a clear message otherwise.
TEST_F(Totales, RedixoAdminEscribeElMismoReporte) {
    // The tool is pointed at the same database the shared session uses, through its ini file.
    const QString ini = s_->base.archivoIni();
    const QString pdfServicios = dir_.filePath(QStringLiteral("servicios.pdf"));
    // Day 1's services from the command line must give the same seven rows and 12,000.50 net as
    // the first case of ServiciosSumanSusFilas.
    Salida s = admin({"reporte", "servicios", "--desde", "01/10/2026", "--hasta", "01/10/2026", "--ini", ini,
                      "--pdf", pdfServicios});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // The tool reports the pages it wrote; day 1's services fit on one.
    EXPECT_TRUE(s.out.contains(QStringLiteral("1 página"))) << s.out.toStdString();
    QString t = simplificado(textoPdf(pdfServicios));
    for (const char* parte : {"Operaciones realizadas entre 01/10/2026 y 01/10/2026.", "Minisúper La Esquina",
                              "por redixo-admin", "Total cobrado (pagos menos reversiones) 7 12,000.50"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte << "\n" << t.toStdString();

    const QString pdfRecargas = dir_.filePath(QStringLiteral("recargas.pdf"));
    // A range from day 1 to the empty day 2 must total the same as day 1 alone, 5 rows and
    // 3,500.00.
    s = admin({"reporte", "recargas", "--desde", "01/10/2026", "--hasta", "02/10/2026", "--ini", ini, "--pdf",
               pdfRecargas});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    t = simplificado(textoPdf(pdfRecargas));
    EXPECT_TRUE(t.contains(QStringLiteral("Total vendido (recargas exitosas) 5 3,500.00")))
        << t.toStdString();

    // Each failing call must end with code 2 and a message on standard error.
    const struct {
        const char* caso;
        QStringList args;
        int codigo;
        const char* mensaje;
    } errores[] = {
        {"día sin operaciones",
         {"reporte", "servicios", "--desde", "02/10/2026", "--hasta", "02/10/2026", "--ini", ini, "--pdf",
          pdfServicios},
         2,
         "No hay datos para mostrar"},
        {"fecha mala",
         {"reporte", "recargas", "--desde", "2026-10-01", "--hasta", "02/10/2026", "--ini", ini, "--pdf",
          pdfRecargas},
         2,
         "\"2026-10-01\" no es una fecha (dd/MM/yyyy)"},
        {"fechas al revés",
         {"reporte", "recargas", "--desde", "03/10/2026", "--hasta", "02/10/2026", "--ini", ini, "--pdf",
          pdfRecargas},
         2,
         "es anterior a --desde"},
        {"sin base",
         {"reporte", "recargas", "--desde", "01/10/2026", "--hasta", "01/10/2026", "--ini",
          dir_.filePath("no.ini"), "--pdf", pdfRecargas},
         2,
         "No se Pudo Conectar"},
        {"archivo que no se puede escribir",
         {"reporte", "recargas", "--desde", "01/10/2026", "--hasta", "01/10/2026", "--ini", ini, "--pdf",
          "/no/existe/r.pdf"},
         2,
         "/no/existe/r.pdf"},
        {"otro reporte",
         {"reporte", "ventas", "--desde", "01/10/2026", "--hasta", "01/10/2026", "--pdf", pdfRecargas},
         2,
         "uso: "},
        {"sin --pdf", {"reporte", "recargas", "--desde", "01/10/2026", "--hasta", "01/10/2026"}, 2, "uso: "},
    };
    // Every case reuses the output paths of the successful runs above; the message is checked on
    // standard error, never standard output.
    for (const auto& e : errores) {
        SCOPED_TRACE(e.caso);
        s = admin(e.args);
        EXPECT_EQ(s.codigo, e.codigo);
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(e.mensaje))) << s.err.toStdString();
    }
    // A missing template is said, not written as an empty page.
    VariableEntorno otra("PathReportes", (dir_.path() + QLatin1Char('/')).toUtf8());
    s = admin({"reporte", "recargas", "--desde", "01/10/2026", "--hasta", "01/10/2026", "--ini", ini, "--pdf",
               pdfRecargas});
    // The missing template must fail with code 2 and say so, rather than writing an empty page.
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QStringLiteral("no se encuentra la plantilla de reporte")))
        << s.err.toStdString();
}

// With REDIXO_MUESTRAS=FOLDER the reports of day 1 and the hand-written
// closing are left there as PDFs (for looking at them; the README's images).
TEST_F(Totales, Muestras) {
    // Samples are only written when a folder is given; otherwise the test is skipped and writes
    // nothing.
    const QString carpeta = qEnvironmentVariable("REDIXO_MUESTRAS");
    if (carpeta.isEmpty()) GTEST_SKIP() << "REDIXO_MUESTRAS not set";
    PresentadorPdf servicios(carpeta + QStringLiteral("/servicios.pdf"));
    // Same order as in ServiciosSumanSusFilas: the history is filtered to day 1 before the
    // services report is emitted.
    HistorialServicios::filtrar(s_->datos(), diaServicios(1));
    s_->sesion->setPresentadorReportes(&servicios);
    emitirReporteServicios(*s_->sesion, diaServicios(1), s_->cajero());
    FiltroRecargas f;
    f.desde = f.hasta = QDate(2026, 10, 1);
    // The top-up presenter replaces the services one on the session before the second report is
    // emitted.
    PresentadorPdf recargas(carpeta + QStringLiteral("/recargas.pdf"));
    s_->sesion->setPresentadorReportes(&recargas);
    emitirReporteRecargas(*s_->sesion, f);

    ConjuntoDatos& ds = s_->datos().TServicios;
    ds.cerrar();
    // Same query and setup as PlantillaConCadaRasgo, so the sample closing shows the figures that
    // test checks.
    ds.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where FECHA_TRANSACCION in ('2026-10-01', "
                                "'2026-10-03') and TIPO_TRANSACCION in ('Pago', 'Reversion') order by "
                                "FECHA_TRANSACCION, COD_SERVICIO, CONSECUTIVO_TRANSACCION"));
    ds.abrir();
    Reporte r;
    ASSERT_TRUE(r.cargarDesdeArchivo(QStringLiteral(REDIXO_FIXTURES_DIR "/report/Cierre.fr3")));
    r.enlazar(PlantillasReporte::dbReporte, ds);
    r.setTexto(QStringLiteral("NombreEmpresa"), QStringLiteral("Minisúper La Esquina"));
    r.setMomento(QDateTime(QDate(2026, 10, 3), QTime(18, 5)));
    r.preparar();
    // The closing is shown through a temporary presenter, not the session, since the report is
    // prepared here directly.
    PresentadorPdf(carpeta + QStringLiteral("/cierre.pdf")).mostrar(r);
}
