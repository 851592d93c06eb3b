// Laying out and painting: pages filled to the footer, headers where they
// belong, page numbers, paper size and an empty report, read back from the PDF.
#include "ApoyoReporte.h"
#include "MaquetaReporte.h"
#include "PintorReporte.h"
#include "PresentadorPdf.h"
#include "VistaPreviaReporte.h"
#include "common/Errores.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QStringList paginasDe(const QString& pdf) {
    QStringList p = textoPdf(pdf).split(QLatin1Char('\f'));
    if (!p.isEmpty() && p.last().trimmed().isEmpty()) p.removeLast();
    return p;
}
} // namespace

// The hand-written list: 60 rows of 30 px on A4 landscape. Page 1 holds the
// title, the page header, the data header and 19 rows; pages 2 and 3 the page
// header, the repeated data header and 21 and 20 rows, then the data footer;
// the summary no longer fits and goes to page 4.
TEST(Maqueta, PaginasDeUnaListaLarga) {
    Reporte r;
    ASSERT_TRUE(r.cargarDesdeArchivo(QStringLiteral(REDIXO_FIXTURES_DIR "/report/Lista.fr3")));
    r.preparar();
    const MaquetaReporte m(r);
    ASSERT_EQ(m.paginas(), 4);
    const QPageLayout formato = m.formato(0);
    EXPECT_EQ(formato.orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(formato.fullRect(QPageLayout::Millimeter).width(), 297, 0.1);

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("lista.pdf"));
    PresentadorPdf pdf(ruta);
    pdf.mostrar(r);
    const InfoPdf info = infoPdf(ruta);
    EXPECT_EQ(info.paginas, 4);
    EXPECT_NEAR(info.tamano.width(), 842, 1); // A4 landscape, in points
    EXPECT_NEAR(info.tamano.height(), 595, 1);

    const QStringList paginas = paginasDe(ruta);
    ASSERT_EQ(paginas.size(), 4);
    const struct {
        int pagina;
        const char* texto;
        bool esta;
    } casos[] = {
        {0, "Lista de prueba", true},
        {1, "Lista de prueba", false},
        {0, "Línea 1.", true},
        {0, "Línea 19.", true},
        {0, "Línea 20.", false},
        {1, "Línea 20.", true},
        {1, "Línea 40.", true},
        {2, "Línea 41.", true},
        {2, "Línea 60.", true},
        {1, "Número de línea", true},
        {2, "Número de línea", true},
        {3, "Número de línea", false},
        {2, "Fin de la lista", true},
        {3, "Resumen [sin expresiones]", true},
        {3, "Encabezado de página", true},
        {0, "Página 1 de 4", true},
        {3, "Página 4 de 4", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.pagina + 1) + ": " + c.texto);
        const QString t = simplificado(paginas[c.pagina]);
        // "Línea 1." must not be found inside "Línea 12.".
        const bool esta = (t + QLatin1Char(' ')).contains(QString::fromUtf8(c.texto) + QLatin1Char(' '));
        EXPECT_EQ(esta, c.esta) << t.toStdString();
    }
}

// Nothing of the page header is printed below the footer's top: every band
// ends where the footer begins, or above it.
TEST(Maqueta, NingunaBandaPisaElPie) {
    Reporte r;
    ASSERT_TRUE(r.cargarDesdeArchivo(QStringLiteral(REDIXO_FIXTURES_DIR "/report/Lista.fr3")));
    r.preparar();
    const MaquetaReporte m(r);
    const double pie = (210 - 12.5) * MaquetaReporte::kPixelesPorMm - 24;
    for (int i = 0; i < m.paginas(); ++i) {
        int pies = 0;
        for (const Colocacion& c : m.pagina(i).bandas) {
            if (c.banda->tipo == Banda::Tipo::PiePagina) {
                ++pies;
                EXPECT_NEAR(c.y, pie, 0.01);
            } else {
                EXPECT_LE(c.y + c.banda->alto, pie + 0.01)
                    << "page " << i + 1 << " " << c.banda->nombre.toStdString();
            }
        }
        EXPECT_EQ(pies, 1);
    }
}

TEST(Maqueta, ReporteVacioEsUnaHojaEnBlanco) {
    Reporte r;
    EXPECT_FALSE(r.cargarDesdeArchivo(QStringLiteral("/no/existe.fr3")));
    r.preparar();
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("vacio.pdf"));
    PresentadorPdf pdf(ruta);
    pdf.mostrar(r);
    EXPECT_EQ(pdf.paginas(), 0);
    const InfoPdf info = infoPdf(ruta);
    EXPECT_EQ(info.paginas, 1);
    EXPECT_NEAR(info.tamano.width(), 612, 1); // Letter
    EXPECT_TRUE(textoPdf(ruta).trimmed().isEmpty());
}

TEST(Maqueta, PdfQueNoSePuedeEscribir) {
    Reporte r;
    r.preparar();
    PresentadorPdf pdf(QStringLiteral("/no/existe/reporte.pdf"));
    try {
        pdf.mostrar(r);
        ADD_FAILURE() << "written";
    } catch (const ErrorRedIxo& e) {
        EXPECT_TRUE(e.texto().contains(QLatin1String("/no/existe/reporte.pdf")));
    }
}

// The window's presenter: Qt's preview with the report's pages and the PDF
// button. The dialog is closed as soon as it is up.
TEST(Maqueta, VistaPreviaConSusPaginas) {
    Reporte r;
    ASSERT_TRUE(r.cargarDesdeArchivo(QStringLiteral(REDIXO_FIXTURES_DIR "/report/Lista.fr3")));
    r.preparar();
    int paginas = -1;
    bool conPdf = false;
    QString titulo;
    QTimer cerrar;
    QObject::connect(&cerrar, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        if (auto* vista = d->findChild<QPrintPreviewWidget*>()) paginas = vista->pageCount();
        conPdf = d->findChild<QAction*>(QStringLiteral("accExportarPdf")) != nullptr;
        titulo = d->windowTitle();
        d->reject();
    });
    cerrar.start(50);
    VistaPreviaReporte(nullptr).mostrar(r);
    EXPECT_EQ(paginas, 4);
    EXPECT_TRUE(conPdf);
    EXPECT_EQ(titulo, QStringLiteral("Vista previa - Lista"));
}
