// The window's part: the documents made from report templates (the invoice,
// the history reports) are shown through the presenter the window gives the
// session.
#include "ApoyoReporte.h"
#include "PresentadorPdf.h"
#include "ReporteErrores.h"
#include "VentanaPrincipal.h"
#include "print/TicketRecarga.h"
#include "sesion/Sesion.h"
#include "topup/FacturaGrafica.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Each test gets a new window over one session shared by the whole suite. The window gives the
// session `pdf_` as its report presenter. So every document the session produces during a test
// lands in this fixture's PDF file and is counted there.
class VentanaReportes : public ::testing::Test {
protected:
    // The session is built once for the suite, before any fixture object exists, so `sesion_` is
    // already non-null when the `s_` reference is bound.
    static void SetUpTestSuite() { sesion_ = new SesionReporte(); }
    static void TearDownTestSuite() {
        delete sesion_;
        sesion_ = nullptr;
    }
    void SetUp() override {
        // Errors reported while the test runs go to the shared session's cashier. The previous
        // cashier is kept so TearDown can put it back.
        anterior_ = ReporteErrores::setCajero(&s_.cajero());
        ventana_ = std::make_unique<VentanaPrincipal>(
            *s_.sesion, QStringList{QStringLiteral("ana"), QStringLiteral("PVTRAMELOK")}, &s_.cajero());
        // The window hands `pdf_` on to the session; SinVentanaNoQuedaPresentador checks that the
        // session holds exactly this pointer.
        ventana_->setPresentadorReportes(&pdf_);
    }
    void TearDown() override {
        // The window is destroyed first, which clears the session's presenter, before the error
        // reporter is pointed back. Notices are cleared because the session outlives the test and
        // later tests expect `avisos` to start empty.
        ventana_.reset();
        ReporteErrores::setCajero(anterior_);
        s_.cajero().avisos.clear();
    }
    // Fixed top-up data; the invoice test looks for the phone 88776655 in the PDF made from it.
    static DatosTicketRecarga recarga() {
        DatosTicketRecarga d;
        d.operador = 0;
        d.monto = QStringLiteral("2000");
        d.telefono = QStringLiteral("88776655");
        d.consecutivo = 77;
        d.usuarioLogueado = QStringLiteral("ana");
        d.momento = QDateTime(QDate(2026, 12, 12), QTime(10, 30));
        return d;
    }

    static SesionReporte* sesion_;
    SesionReporte& s_ = *sesion_;
    Cajero* anterior_ = nullptr;
    // `dir_` is declared before `pdf_` so the temporary folder exists when `pdf_` builds its path.
    // Members are destroyed in reverse order, so `ventana_` always goes before the presenter and
    // the folder.
    QTemporaryDir dir_;
    PresentadorPdf pdf_{dir_.filePath(QStringLiteral("documento.pdf"))};
    std::unique_ptr<VentanaPrincipal> ventana_;
};
SesionReporte* VentanaReportes::sesion_ = nullptr;
} // namespace

TEST_F(VentanaReportes, FacturaYReporteVanAlPresentadorDeLaVentana) {
    // Points PathReportes at the templates folder so the report code can find the invoice
    // template.
    VariableEntorno plantillas("PathReportes", REDIXO_REPORTES_DIR);
    // The invoice is emitted through the session alone, not the window. A count of 1 on `pdf_`
    // shows the session uses the window's presenter.
    EmitirFacturaGrafica(*s_.sesion, recarga());
    // ASSERT, not EXPECT: reading the PDF text only makes sense if exactly one document was
    // presented.
    ASSERT_EQ(pdf_.veces(), 1);
    const QString t = simplificado(textoPdf(pdf_.ruta()));
    EXPECT_TRUE(t.contains(QLatin1String("ICE Kolbi Prepago"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QLatin1String("88776655")));

    // One row in SERVICIOS_REDIXO so the bill services history report has data. The filter button
    // is clicked before the report button.
    s_.base.sql(
        QStringLiteral("insert into SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, MONTO, "
                       "FECHA_TRANSACCION) values ('25', 'Pago', '123', '10', '2026-12-12'); commit;"));
    ventana_->findChild<QPushButton*>(QStringLiteral("btnLimpiaFiltroCS"))->click();
    ventana_->findChild<QPushButton*>(QStringLiteral("btnReporteCS"))->click();
    // The report from the window's own page reaches the same presenter, so the count goes from 1
    // to 2.
    EXPECT_EQ(pdf_.veces(), 2);
    EXPECT_TRUE(s_.cajero().avisos.empty());
}

// The preview dies with the window: the session is left without a presenter.
TEST_F(VentanaReportes, SinVentanaNoQuedaPresentador) {
    EXPECT_EQ(s_.sesion->presentadorReportes(), &pdf_);
    ventana_.reset();
    EXPECT_EQ(s_.sesion->presentadorReportes(), nullptr);
}

// "Emitir Reporte" of the top-up history: what the filter selects, through the
// window's presenter.
TEST_F(VentanaReportes, ReporteDeRecargasConElFiltroDeLaPagina) {
    VariableEntorno plantillas("PathReportes", REDIXO_REPORTES_DIR);
    s_.base.sql(QStringLiteral("insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, "
                               "MONTO, COMPROBANTE, FECHA, "
                               "RECARGA_ESTADO, USUARIO_LOGUEADO) values ('Recarga', 1, 88112233, 1500, "
                               "9101, '2026-12-12 09:00:00', 2, "
                               "'ana');\n"
                               "insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, "
                               "MONTO, COMPROBANTE, FECHA, "
                               "RECARGA_ESTADO, USUARIO_LOGUEADO) values ('Recarga', 2, 77445566, 2500, "
                               "9102, '2026-12-12 09:30:00', 2, "
                               "'ana'); commit;"));
    // "8811" matches 88112233 but not 77445566, so the report must hold only the first row.
    ventana_->findChild<QLineEdit*>(QStringLiteral("edBuscarTelefono"))->setText(QStringLiteral("8811"));
    ventana_->findChild<QPushButton*>(QStringLiteral("btnReporte"))->click();
    ASSERT_EQ(pdf_.veces(), 1);
    const QString t = simplificado(textoPdf(pdf_.ruta()));
    EXPECT_TRUE(t.contains(QLatin1String("88112233"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QLatin1String("77445566"))) << t.toStdString();
    EXPECT_TRUE(s_.cajero().avisos.empty());
}
