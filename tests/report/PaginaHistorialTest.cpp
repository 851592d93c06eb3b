// The "Historial de Servicios" page wired to a real journal: the grid follows
// the filters and the pickers' rules, "Limpiar Filtros", the list after a
// payment, the report button, and a row whose amount does not convert.
#include "ApoyoReporte.h"
#include "ModeloHistorialServicios.h"
#include "PresentadorPdf.h"
#include "ReporteErrores.h"
#include "TabHistorialServicios.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Three December rows, two of them dated today, plus 250 rows on 20 November from an execute
// block. set term changes the statement terminator to ^, so the semicolons inside the block stay
// part of it. iif gives row i = 180, the 181st, the MONTO 'mil', and gives every other row '1000'.
const char* const kDiario = R"SQL(
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, FECHA_TRANSACCION)
  VALUES ('25', 'Pago', '7', '88881234', 'Ana Solís', '11500', '4', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, FECHA_TRANSACCION)
  VALUES ('27', 'CnsltPago', '5', '30303030', 'JOSE PEREZ', '1500.50', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, FECHA_TRANSACCION)
  VALUES ('25', 'Reversion', '7', '88889999', 'Luis Mora', '700', '2026-12-10');
set term ^;
execute block as declare i int = 0; begin
  while (i < 250) do begin
    insert into SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, NOMBRE, MONTO, FECHA_TRANSACCION)
      values ('25', 'Consulta', 'lote-' || :i, 'Cliente', iif(:i = 180, 'mil', '1000'), '2026-11-20');
    i = i + 1;
  end
end^
set term ;^
COMMIT;
)SQL";

// The session and journal are shared by the suite. The tab and its widgets are built fresh for
// each test, so filter values never carry over.
class Pagina : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_ = new SesionReporte(QString::fromUtf8(kDiario)); }
    static void TearDownTestSuite() {
        delete s_;
        s_ = nullptr;
    }
    void SetUp() override {
        // Errors are reported to the session's cashier during the test. The previous cashier is
        // kept so TearDown can put it back.
        anterior_ = ReporteErrores::setCajero(&s_->cajero());
        tab_ = std::make_unique<TabHistorialServicios>();
        tab_->conectar(*s_->sesion, s_->cajero());
        // Dates start from the session clock's today. The checks after "Limpiar Filtros" show this
        // is 12 December.
        tab_->prepararFechas(s_->reloj.hoy());
        tab_->resize(900, 400);
        // The tab is shown and sized so the grid lays out real column widths before they are
        // checked.
        tab_->show();
        // Widgets are looked up by object name. A renamed widget comes back null and fails the
        // test at first use.
        grilla_ = tab_->findChild<QTableView*>(QStringLiteral("gServicios"));
        desde_ = tab_->findChild<QDateEdit*>(QStringLiteral("dtpDesdeCS"));
        hasta_ = tab_->findChild<QDateEdit*>(QStringLiteral("dtpHastaCS"));
        llave_ = tab_->findChild<QLineEdit*>(QStringLiteral("edFiltraLlaveCS"));
        nombre_ = tab_->findChild<QLineEdit*>(QStringLiteral("edFiltraNombreCS"));
        servicio_ = tab_->findChild<QComboBox*>(QStringLiteral("cmbFiltraServiciosCS"));
    }
    void TearDown() override {
        // EmitirReporte points the session at a PresentadorPdf local to that test. Clearing it
        // keeps the session from holding a pointer to a destroyed presenter.
        s_->sesion->setPresentadorReportes(nullptr);
        // The tab is destroyed before the old cashier is restored, so anything it reports while
        // closing still reaches this test's cashier.
        tab_.reset();
        ReporteErrores::setCajero(anterior_);
        // Cleared so each test's notice count starts at zero.
        s_->cajero().avisos.clear();
    }

    QStringList llaves() const {
        // What the view would fetch as it is scrolled to the end.
        while (grilla_->model()->canFetchMore({}))
            grilla_->model()->fetchMore({});
        QStringList r;
        const int col = 4; // "Llave"
        for (int i = 0; i < grilla_->model()->rowCount(); ++i)
            r << grilla_->model()->index(i, col).data().toString();
        // Sorted so expected keys are written in alphabetical order, whatever order the select
        // returns.
        r.sort();
        return r;
    }

    static SesionReporte* s_;
    // The cashier that was in place before SetUp. TearDown restores it.
    Cajero* anterior_ = nullptr;
    std::unique_ptr<TabHistorialServicios> tab_;
    // These widget pointers are children of tab_ and die with it. They are not deleted here.
    QTableView* grilla_ = nullptr;
    QDateEdit *desde_ = nullptr, *hasta_ = nullptr;
    QLineEdit *llave_ = nullptr, *nombre_ = nullptr;
    QComboBox* servicio_ = nullptr;
};
SesionReporte* Pagina::s_ = nullptr;

const QDate k10(2026, 12, 10), k12(2026, 12, 12);
} // namespace

TEST_F(Pagina, GrillaComoSeDefine) {
    // Title, minimum width and horizontal alignment of each grid column, in view order.
    const struct {
        const char* titulo;
        int ancho;
        Qt::Alignment alineacion;
    } columnas[] = {
        {"Servicio", 95, Qt::AlignHCenter},      {"Transacción", 100, Qt::AlignHCenter},
        {"A Nombre De", 250, Qt::AlignLeft},     {"Monto", 70, Qt::AlignHCenter},
        {"Llave", 90, Qt::AlignHCenter},         {"Estado de Transacción", 255, Qt::AlignLeft},
        {"Mes al Cobro", 90, Qt::AlignHCenter},  {"Vencimiento", 80, Qt::AlignHCenter},
        {"Tipo de Llave", 90, Qt::AlignHCenter}, {"Periodo", 70, Qt::AlignHCenter},
    };
    QAbstractItemModel* m = grilla_->model();
    // Exactly ten columns. The loop below indexes the table by that count.
    ASSERT_EQ(m->columnCount(), 10);
    // Today's operations, with their display names.
    EXPECT_EQ(llaves(), (QStringList{"30303030", "88881234"}));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(columnas[i].titulo);
        EXPECT_EQ(m->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(columnas[i].titulo));
        // At least the defined width: the shown view may give a column more room.
        EXPECT_GE(grilla_->columnWidth(i), columnas[i].ancho);
        const auto titulo = m->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Only the horizontal bits are compared, since the vertical alignment is not part of the
        // definition.
        EXPECT_EQ(titulo & Qt::AlignHorizontal_Mask, columnas[i].alineacion);
        // Cell alignment is checked on the first row only when there is one. An empty grid would
        // give an invalid index.
        if (m->rowCount() > 0) {
            const auto celda = m->index(0, i).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            EXPECT_EQ(celda & Qt::AlignHorizontal_Mask, columnas[i].alineacion);
        }
    }
    // Collects the display text of every column in the 88881234 row. Columns with no value come
    // back as empty strings.
    QStringList fila;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 4).data().toString() == QLatin1String("88881234"))
            for (int c = 0; c < 10; ++c)
                fila << m->index(r, c).data().toString();
    EXPECT_EQ(fila, (QStringList{"ICE Telefonía", "Pago", "Ana Solís", "11,500.00", "88881234", "", "Abril",
                                 "", "Teléfono", ""}));
}

TEST_F(Pagina, FiltrosYFechas) {
    // Changing only the start date refilters the grid. 10 December adds 88889999.
    desde_->setDate(k10);
    EXPECT_EQ(llaves(), (QStringList{"30303030", "88881234", "88889999"}));
    // keyClicks types one character at a time. Only the result after the last keystroke is
    // checked.
    QTest::keyClicks(llave_, QStringLiteral("8888"));
    EXPECT_EQ(llaves(), (QStringList{"88881234", "88889999"}));
    // Index 1 keeps both COD_SERVICIO '25' keys, index 2 keeps only the '27' row, and index 0
    // lists every service.
    servicio_->setCurrentIndex(1);
    EXPECT_EQ(llaves(), (QStringList{"88881234", "88889999"}));
    llave_->clear();
    QTest::keyClicks(nombre_, QStringLiteral("perez"));
    EXPECT_TRUE(llaves().isEmpty()); // JOSE PEREZ is electricity
    servicio_->setCurrentIndex(2);
    EXPECT_EQ(llaves(), QStringList{"30303030"});
    nombre_->clear();
    // Key, name and service are cleared, so only the dates decide the date checks below.
    servicio_->setCurrentIndex(0);

    // "Hasta" before "Desde" goes forward to it; "Desde" after "Hasta" back to it.
    hasta_->setDate(QDate(2026, 12, 9));
    // 9 December falls before Desde 10, so hastaAjustado moved it forward. The list holds just the
    // 10 December row.
    EXPECT_EQ(hasta_->date(), k10);
    EXPECT_EQ(llaves(), QStringList{"88889999"});
    hasta_->setDate(QDate(2026, 12, 11));
    desde_->setDate(k12);
    // Desde 12 falls after Hasta 11, so it went back to 11. No journal row is dated that day.
    EXPECT_EQ(desde_->date(), QDate(2026, 12, 11));
    EXPECT_TRUE(llaves().isEmpty());
    // Date snapping and empty results raise no notice to the cashier.
    EXPECT_TRUE(s_->cajero().avisos.empty());
}

// A payment narrows the shared data set to its own row: the grid shows that
// row alone until a filter changes, and "Limpiar Filtros" always lists again.
TEST_F(Pagina, TrasUnPagoYLimpiarFiltros) {
    // Reopens the shared TServicios with a select for one key, outside the tab. The grid shows
    // what the data set holds, so it narrows too.
    auto soloUna = [&] {
        ConjuntoDatos& ds = s_->datos().TServicios;
        ds.cerrar();
        ds.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where LLAVE = '30303030'"));
        ds.abrir();
    };
    soloUna();
    EXPECT_EQ(llaves(), QStringList{"30303030"});
    QTest::keyClicks(nombre_, QStringLiteral("a"));
    // Any filter change rebuilds the select from the tab's filters, dropping the one-key select.
    EXPECT_EQ(llaves(), (QStringList{"88881234"})); // "Ana Solís"; JOSE PEREZ has no a

    // Key, service and start date are all changed, so "Limpiar Filtros" has to reset each of them.
    QTest::keyClicks(llave_, QStringLiteral("x"));
    servicio_->setCurrentIndex(2);
    desde_->setDate(k10);
    QTest::mouseClick(tab_->findChild<QPushButton*>(QStringLiteral("btnLimpiaFiltroCS")), Qt::LeftButton);
    // Both dates return to today, not to the 10 December just set.
    EXPECT_EQ(desde_->date(), k12);
    EXPECT_EQ(hasta_->date(), k12);
    EXPECT_TRUE(llave_->text().isEmpty());
    EXPECT_TRUE(nombre_->text().isEmpty());
    EXPECT_EQ(servicio_->currentIndex(), 0);
    EXPECT_EQ(llaves(), (QStringList{"30303030", "88881234"}));

    soloUna();
    // The widgets already hold their reset values here, so the relisting cannot rely on any of
    // them changing.
    QTest::mouseClick(tab_->findChild<QPushButton*>(QStringLiteral("btnLimpiaFiltroCS")), Qt::LeftButton);
    EXPECT_EQ(llaves(), (QStringList{"30303030", "88881234"}))
        << "nothing to reset, listed again all the same";
}

TEST_F(Pagina, EmitirReporte) {
    QTemporaryDir dir;
    // The PDF presenter writes into a temporary folder and counts the reports it is given, through
    // veces.
    PresentadorPdf pdf(dir.filePath(QStringLiteral("servicios.pdf")));
    s_->sesion->setPresentadorReportes(&pdf);
    // PathReportes names the folder of the shipped templates for the clicks below.
    VariableEntorno plantillas("PathReportes", REDIXO_REPORTES_DIR);
    QTest::mouseClick(tab_->findChild<QPushButton*>(QStringLiteral("btnReporteCS")), Qt::LeftButton);
    ASSERT_EQ(pdf.veces(), 1);
    const QString t = simplificado(textoPdf(pdf.ruta()));
    // The report header states the filtered range in day/month/year form.
    EXPECT_TRUE(t.contains(QLatin1String("Operaciones realizadas entre 12/12/2026 y 12/12/2026.")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QLatin1String("88881234")));
    EXPECT_TRUE(t.contains(QLatin1String("30303030")));

    // 1 January has no rows, so the second click has nothing to report.
    desde_->setDate(QDate(2026, 1, 1));
    hasta_->setDate(QDate(2026, 1, 1));
    QTest::mouseClick(tab_->findChild<QPushButton*>(QStringLiteral("btnReporteCS")), Qt::LeftButton);
    // An empty result never reaches the presenter, so the count stays 1. The cashier gets the
    // notice instead.
    EXPECT_EQ(pdf.veces(), 1);
    ASSERT_EQ(s_->cajero().avisos.size(), 1u);
    EXPECT_EQ(s_->cajero().avisos[0].titulo, QStringLiteral("Reporte Vacío."));
}

// Row 181 of 250 has a MONTO that is not an amount: fetching it as the grid
// scrolls reports the error to the cashier; the grid keeps every row.
TEST_F(Pagina, MontoQueNoConvierteSeInforma) {
    // 20 November holds only the 250 batch rows, including the bad one.
    desde_->setDate(QDate(2026, 11, 20));
    hasta_->setDate(QDate(2026, 11, 20));
    // Cast to the concrete model. ASSERT stops the test if the grid holds another model type.
    auto* modelo = qobject_cast<ModeloHistorialServicios*>(grilla_->model());
    ASSERT_TRUE(modelo);
    // Scrolls and fetches as a user would, for at most ten rounds so a model that keeps reporting
    // more cannot loop forever. processEvents lets queued work, such as the error notice, run.
    for (int i = 0; i < 10 && modelo->canFetchMore({}); ++i) {
        grilla_->scrollToBottom();
        modelo->fetchMore({});
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    // Every row is present, the unconvertible one included.
    EXPECT_EQ(modelo->rowCount(), 250);
    // Exactly one notice, so the bad row is reported once, not on each fetch round.
    ASSERT_EQ(s_->cajero().avisos.size(), 1u);
    EXPECT_EQ(s_->cajero().avisos[0].icono, Icono::Error);
    EXPECT_TRUE(s_->cajero().avisos[0].texto.contains(QLatin1String("mil")))
        << s_->cajero().avisos[0].texto.toStdString();
    int vacias = 0;
    // Column 3 is "Monto". Only the cell of the row whose MONTO is 'mil' is empty.
    for (int r = 0; r < modelo->rowCount(); ++r)
        if (modelo->index(r, 3).data().toString().isEmpty()) ++vacias;
    EXPECT_EQ(vacias, 1);
}
