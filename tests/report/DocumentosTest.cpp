// The three documents end to end on a real database, written to PDF and read
// back: what the templates show, where they are looked for, and what an empty
// list or a missing or broken template does.
#include "ApoyoReporte.h"
#include "PresentadorPdf.h"
#include "billpay/HistorialServicios.h"
#include "billpay/ReporteServicios.h"
#include "data/TRDatos.h"
#include "print/TicketRecarga.h"
#include "report/ErrorPlantilla.h"
#include "report/Reporte.h"
#include "sesion/Sesion.h"
#include "topup/FacturaGrafica.h"
#include "topup/HistorialRecargas.h"
#include "topup/ReporteRecargas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {
// The rows cover each case the documents must handle. Services 501 to 503 fall between 11 and 12
// December, and 504, on 1 December, falls outside the filter. Top-ups 9101 and 9102 are on 12
// December with different RECARGA_ESTADO values, and 9103 is in November. The doubled quote stores
// D'Angelo. 502 has the period '/' and 503 has no result text, so both show how missing values
// print.
const char* const kArreglo = R"SQL(
UPDATE CONFIG SET RED_IXO_USUARIO = 'tienda01', RED_IXO_ENTIDAD = 'Abastecedor D''Angelo', SIGNO_MONEDA = '¢';
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, PERIODO, COD_ERROR, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('25', 501, 'Pago', '7', '22334455', 'María Peña', '11500', '03/2026', '00', 'Transacción exitosa', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, PERIODO, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('27', 502, 'CnsltPago', '4', '10203040', 'José Núñez', '1500.50', '/', 'Consulta exitosa', '2026-12-11');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, PERIODO, COD_ERROR, FECHA_TRANSACCION)
  VALUES ('27', 503, 'Reversion', 'NISE', '77665544', 'Ana Solís', '800', '11/2026', '0', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, FECHA_TRANSACCION)
  VALUES ('25', 504, 'Pago', '7', '99990000', 'Fuera de rango', '100', '2026-12-01');
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO)
  VALUES ('Recarga', 1, 88881111, 1000, 9101, '2026-12-12 09:00:00', 'ana', 2);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO)
  VALUES ('Recarga', 3, 88882222, 2500, 9102, '2026-12-12 09:30:00', 'ana', 5);
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO)
  VALUES ('Recarga', 2, 88883333, 500, 9103, '2026-11-30 18:00:00', 'ana', 2);
COMMIT;
)SQL";

// Keeps what the report was given, then writes it like the PDF presenter.
class PresentadorCaptura : public PresentadorReporte {
public:
    // The captured fields only describe the last report shown. filas starts at -1, so a report
    // that never reaches the presenter cannot be mistaken for one with zero rows.
    explicit PresentadorCaptura(QString ruta) : pdf(std::move(ruta)) {}
    // The variables and row count are recorded before handing the report to the PDF presenter. One
    // test can then check both what the report was given and what the PDF shows.
    void mostrar(const Reporte& r) override {
        archivo = r.archivo();
        variables = r.variablesFijadas();
        for (const QString& v : variables)
            valores[v] = r.valorVariable(v);
        filas = r.filas();
        pdf.mostrar(r);
    }
    PresentadorPdf pdf;
    QString archivo;
    QStringList variables;
    std::map<QString, QString> valores;
    int filas = -1;
};

// One session and database are shared by the whole suite, so each test sees what earlier ones
// left. That includes the cashier's notices, which tests that expect a warning clear again.
class Documentos : public ::testing::Test {
protected:
    // kArreglo runs once on the fresh demo database. Tests must not rely on one another's filters,
    // because each sets its own before emitting.
    static void SetUpTestSuite() { s_ = new SesionReporte(QString::fromUtf8(kArreglo)); }
    static void TearDownTestSuite() {
        delete s_;
        s_ = nullptr;
    }

    // dir_ is a new temporary folder for each test, so every test writes its own reporte.pdf.
    QString pdf() const { return dir_.filePath(QStringLiteral("reporte.pdf")); }
    // pdftotext's reading order: each text object's lines together.
    QString texto() const { return simplificado(textoPdf(pdf())); }
    // 11 to 12 December selects services 501, 502 and 503 and leaves out 504 from 1 December.
    static FiltroServicios filtroServicios() {
        FiltroServicios f;
        f.desde = QDate(2026, 12, 11);
        f.hasta = QDate(2026, 12, 12);
        return f;
    }

    // The documents go to the session's presenter, as the window's do.
    static void servicios(PresentadorReporte& p) {
        // The presenter is set before emitting, so the document reaches this test's presenter and
        // not a window's.
        s_->sesion->setPresentadorReportes(&p);
        emitirReporteServicios(*s_->sesion, filtroServicios(), s_->cajero());
    }
    static void recargas(const FiltroRecargas& filtro, PresentadorReporte& p) {
        s_->sesion->setPresentadorReportes(&p);
        emitirReporteRecargas(*s_->sesion, filtro);
    }
    // Each test's presenter is a local that dies when the test ends. Clearing it here keeps the
    // shared session from holding a pointer to it.
    void TearDown() override { s_->sesion->setPresentadorReportes(nullptr); }

    static SesionReporte* s_;
    QTemporaryDir dir_;
    // Every test starts with templates looked up in the test folder, and the earlier value comes
    // back when the fixture ends. Cases that point elsewhere wrap their own VariableEntorno inside
    // this one.
    VariableEntorno plantillas_{"PathReportes", REDIXO_REPORTES_DIR};
};
SesionReporte* Documentos::s_ = nullptr;
} // namespace

TEST_F(Documentos, ServiciosConLaDisposicionDeReferencia) {
    // As after a payment: the grid shows the payment alone; the report holds
    // what the filters select.
    HistorialServicios::filtrar(s_->datos(), filtroServicios());
    // The grid is narrowed to 503 alone. The report still has three rows, which shows it selects
    // by the filters and does not copy the grid.
    ConjuntoDatos& ds = s_->datos().TServicios;
    ds.cerrar();
    ds.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where CONSECUTIVO_TRANSACCION = 503"));
    ds.abrir();

    PresentadorCaptura p(pdf());
    servicios(p);
    // The path is the folder constant with the file name appended directly, so the constant must
    // end in a separator.
    EXPECT_EQ(p.archivo, QStringLiteral(REDIXO_REPORTES_DIR "Red_Ixo_ServPublicos.fr3"));
    EXPECT_EQ(p.variables,
              (QStringList{"FechaInicial", "FechaFinal", "NombreEmpresa", "CedulaJuridica", "EmitidoPor"}));
    EXPECT_EQ(p.valores["EmitidoPor"], QStringLiteral("Ana Muñoz (ana)"));
    EXPECT_EQ(p.filas, 3);
    const InfoPdf info = infoPdf(pdf());
    EXPECT_EQ(info.paginas, 1);
    // 612 by 792 points is 8.5 by 11 inches.
    EXPECT_NEAR(info.tamano.width(), 612, 1); // Letter
    EXPECT_NEAR(info.tamano.height(), 792, 1);

    const QString t = texto();
    for (const char* parte :
         {"Operaciones realizadas entre 11/12/2026 y 12/12/2026.", "Servicio", "Consecutivo", "Tipo de Llave",
          "Llave", "Resultado", "Monto", "Periodo", "Nombre", "Tipo Transacción", "12/12/2026 10:30:00",
          "Página 1 de 1", "Minisúper La Esquina", "Cédula jurídica 3-101-123456",
          "Emitido el 12/12/2026 a las 10:30:00 por Ana Muñoz (ana)"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte << "\n" << t.toStdString();
    // One row per operation, the nine columns in order, with the layout's own
    // values (servicio, tipoLlave, periodo, tipoTransaccion).
    for (const char* fila :
         {"ICE TELEFONIA 501 Telefono 22334455 Transacción exitosa 11,500.00 03/2026 María Peña Pago",
          "ICE ELECTRICIDAD 502 Localizacion 10203040 Consulta exitosa 1,500.50 N/A José Núñez Consulta",
          "ICE ELECTRICIDAD 503 NISE 77665544 800.00 11/2026 Ana Solís Reversion",
          // The payment adds, the reversal subtracts, the query only counts.
          "Pagos aplicados 1 11,500.00", "Reversiones aplicadas (se restan) 1 -800.00",
          "Consultas y reconsultas 1", "Total cobrado (pagos menos reversiones) 3 10,700.00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(fila))) << fila << "\n" << t.toStdString();
    // Two rows carry service code 27: 502, a query, and 503, a reversal.
    EXPECT_EQ(t.count(QLatin1String("ICE ELECTRICIDAD")), 2);
    // An ellipsis would mean a cell was too narrow for its text.
    EXPECT_FALSE(t.contains(QStringLiteral("…"))) << "nothing cut";
    EXPECT_FALSE(t.contains(QLatin1String("99990000"))) << "outside the dates";
    EXPECT_TRUE(s_->cajero().avisos.empty());
}

// An empty services selection produces a warning notice and no document, unlike top-ups, which
// still print an empty report.
TEST_F(Documentos, ServiciosSinFilasNoMuestraNada) {
    FiltroServicios vacio;
    vacio.desde = vacio.hasta = QDate(2026, 1, 1);
    HistorialServicios::filtrar(s_->datos(), vacio);
    PresentadorPdf p(pdf());
    servicios(p);
    EXPECT_EQ(p.veces(), 0);
    ASSERT_EQ(s_->cajero().avisos.size(), 1u);
    EXPECT_EQ(s_->cajero().avisos[0].icono, Icono::Advertencia);
    EXPECT_EQ(s_->cajero().avisos[0].titulo, QStringLiteral("Reporte Vacío."));
    EXPECT_EQ(s_->cajero().avisos[0].texto, QStringLiteral("No hay datos para mostrar."));
    // The notice is cleared because later tests in the shared session expect none.
    s_->cajero().avisos.clear();
}

// The folder and the file name are glued together as they are.
TEST_F(Documentos, DondeSeBuscaLaPlantilla) {
    // Dropping the last character removes the trailing separator, which gives the "without" case
    // below.
    QString carpeta = QStringLiteral(REDIXO_REPORTES_DIR);
    carpeta.chop(1);
    const struct {
        const char* caso;
        QByteArray valor;
        bool encontrada;
    } casos[] = {
        {"with the separator", REDIXO_REPORTES_DIR, true},
        {"without the separator", carpeta.toUtf8(), false},
        {"empty: the working folder", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Without the separator, the folder name and x.fr3 fuse into one name. Empty leaves the
        // bare file name, which resolves against the working folder. Neither has the template.
        VariableEntorno v("PathReportes", c.valor);
        EXPECT_EQ(rutaPlantilla(QStringLiteral("x.fr3")),
                  QString::fromUtf8(c.valor) + QStringLiteral("x.fr3"));
        HistorialServicios::filtrar(s_->datos(), filtroServicios());
        PresentadorPdf p(pdf());
        EXPECT_NO_THROW(servicios(p));
        // With no template found, the report is still shown as a blank one-page document. Only the
        // heading text tells the cases apart.
        ASSERT_EQ(p.veces(), 1); // a missing template is an empty report, shown
        EXPECT_EQ(texto().contains(QLatin1String("Operaciones realizadas")), c.encontrada);
        EXPECT_EQ(infoPdf(pdf()).paginas, 1);
    }
    EXPECT_TRUE(s_->cajero().avisos.empty());
}

TEST_F(Documentos, PlantillaRotaSeNombraYNoSeMuestra) {
    QTemporaryDir otra;
    // The XML stops with its elements left open, so the template exists but cannot be read.
    QFile f(otra.filePath(QStringLiteral("Red_Ixo_ServPublicos.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<TfrxReport><TfrxReportPage Name=\"Page1\">");
    f.close();
    // The separator is added by hand because the folder and file name are joined verbatim.
    VariableEntorno v("PathReportes", (otra.path() + QLatin1Char('/')).toUtf8());
    HistorialServicios::filtrar(s_->datos(), filtroServicios());
    PresentadorPdf p(pdf());
    try {
        servicios(p);
        // Reaching this line means the broken template was shown instead of raising
        // ErrorPlantilla.
        ADD_FAILURE() << "shown";
    } catch (const ErrorPlantilla& e) {
        EXPECT_TRUE(e.texto().contains(f.fileName())) << e.texto().toStdString();
    }
    // The error stops the emission before the presenter is reached.
    EXPECT_EQ(p.veces(), 0);
}

TEST_F(Documentos, FacturaConSusDiezVariables) {
    DatosTicketRecarga d;
    // Operator 2 maps to Full Movil; see the Factura test below.
    d.operador = 2;
    d.monto = QStringLiteral("1,000");
    d.telefono = QStringLiteral("88887777");
    d.consecutivo = 4321;
    d.usuarioLogueado = QStringLiteral("ana");
    d.momento = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15));
    PresentadorCaptura p(pdf());
    // The invoice is emitted directly rather than through a fixture helper. TearDown still clears
    // the presenter afterwards.
    s_->sesion->setPresentadorReportes(&p);
    EmitirFacturaGrafica(*s_->sesion, d);
    EXPECT_EQ(p.variables,
              (QStringList{"Telefonica", "Monto", "Red_Ixo_Usuario", "Red_Ixo_Entidad", "Fecha", "Hora",
                           "Usuario_Logueado", "Comprobante", "Telefono", "vSignoMoneda"}));
    EXPECT_EQ(p.valores["Telefonica"], QStringLiteral("Full Movil"));
    EXPECT_EQ(p.valores["Red_Ixo_Entidad"], QStringLiteral("Abastecedor D'Angelo"));
    EXPECT_EQ(p.valores["Fecha"], QStringLiteral("12/12/2026"));
    EXPECT_EQ(p.valores["Hora"], QStringLiteral("10:30:15"));

    const QString t = texto();
    // tienda01, D'Angelo and the ¢ sign come from the CONFIG row set in kArreglo. "¢ 1,000" is the
    // sign, a space and the amount text as given.
    for (const char* parte : {"Full Movil", "Abastecedor D'Angelo", "tienda01", "4321", "88887777", "¢ 1,000",
                              "12/12/2026 10:30:15", "Página 1 de 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte << "\n" << t.toStdString();
    EXPECT_EQ(infoPdf(pdf()).paginas, 1);
}

// Only 0 and 1 have their own names. 2, 3 and -1 all give Full Movil.
TEST(Factura, NombreDeLaTelefonica) {
    const struct {
        int servicio;
        const char* nombre;
    } casos[] = {{0, "ICE Kolbi Prepago"},
                 {1, "Tuyo Prepago"},
                 {2, "Full Movil"},
                 {3, "Full Movil"},
                 {-1, "Full Movil"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servicio);
        EXPECT_EQ(nombreTelefonica(c.servicio), QLatin1String(c.nombre));
    }
}

// The history page lists every top-up when it comes to the front; the report
// still holds exactly those of the filter controls.
TEST_F(Documentos, RecargasSoloLasDelFiltro) {
    TRDatos& datos = s_->datos();
    // Reading in batches until leerMas returns 0 loads all three top-ups into the history page.
    // The report must not reuse that unfiltered set.
    HistorialRecargas::sinFiltro(datos);
    while (datos.TTransacciones.leerMas(100) > 0) {
    }
    ASSERT_EQ(datos.TTransacciones.filasLeidas(), 3);

    FiltroRecargas filtro;
    filtro.desde = filtro.hasta = QDate(2026, 12, 12);
    filtro.resultado = FiltroRecargas::Exitosa;
    PresentadorCaptura p(pdf());
    recargas(filtro, p);
    // Of the two top-ups on 12 December, only 9101 passes the Exitosa filter; 9102 has a different
    // RECARGA_ESTADO.
    EXPECT_EQ(p.filas, 1);
    EXPECT_EQ(p.variables,
              (QStringList{"FechaInicial", "FechaFinal", "NombreEmpresa", "CedulaJuridica", "EmitidoPor"}));
    const QString t = texto();
    for (const char* parte :
         {"Recargas realizadas entre 12/12/2026 y 12/12/2026.", "9101", "88881111", "Kolbi", "1,000.00",
          "Página 1 de 1", "Recargas exitosas 1 1,000.00", "Total vendido (recargas exitosas) 1 1,000.00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte << "\n" << t.toStdString();
    for (const char* fuera : {"9102", "9103"})
        EXPECT_FALSE(t.contains(QLatin1String(fuera))) << fuera;

    // An empty selection is a report without rows, not a message.
    filtro.desde = filtro.hasta = QDate(2026, 1, 1);
    // The same capture presenter is reused. Its fields and the PDF at the same path are
    // overwritten by this second report.
    recargas(filtro, p);
    EXPECT_EQ(p.filas, 0);
    EXPECT_TRUE(texto().contains(QLatin1String("Recargas realizadas entre 01/01/2026")));
    // Unlike services, an empty top-up report raises no notice.
    EXPECT_TRUE(s_->cajero().avisos.empty());
}
