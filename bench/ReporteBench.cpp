// A services report of 10,000 rows: reading the rows once, laying the pages
// out, painting them into the print preview (what the cashier waits for before
// the preview shows) and into a PDF. Needs the private Firebird server.
#include "BaseDePrueba.h"
#include "MaquetaReporte.h"
#include "PintorReporte.h"
#include "billpay/HistorialServicios.h"
#include "billpay/ReporteServicios.h"
#include "data/TRDatos.h"
#include "report/Reporte.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Used both as the seeding loop's bound and as the filas counter, which reports this constant
// rather than a count read back.
constexpr int kFilas = 10000;

struct Datos {
    BaseDePrueba base;
    std::unique_ptr<ModuloDePrueba> modulo;
    FiltroServicios filtro;
    Datos() {
        // set term lets the execute block keep its inner semicolons. Rows alternate between codes
        // '25' and '27' by the parity of i, giving 5,000 of each, and all share the date the
        // filter below selects.
        base.sql(QStringLiteral(
                     "set term ^; execute block as declare i int = 0; begin while (i < %1) do begin "
                     "insert into SERVICIOS_REDIXO(COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, "
                     "TIPO_LLAVE, LLAVE, NOMBRE, MONTO, PERIODO, ERROR_DESCRIPCION, FECHA_TRANSACCION) "
                     "values(iif(mod(:i, 2) = 0, '25', '27'), :i, 'Pago', '7', 88000000 + :i, "
                     "'Cliente número ' || :i, '1500.00', '03/2026', 'Transacción exitosa', '2026-12-12'); "
                     "i = i + 1; end end^ set term ;^ commit;")
                     .arg(kFilas));
        modulo = std::make_unique<ModuloDePrueba>(base);
        filtro.desde = filtro.hasta = QDate(2026, 12, 12);
    }
};

Datos& datos() {
    // A function-local static, so the rows are inserted once, on the first benchmark that runs,
    // after main has created the QApplication.
    static Datos d;
    return d;
}

std::unique_ptr<Reporte> preparado() {
    Datos& d = datos();
    // Runs the filter on the module's data before the template is bound to its TServicios set.
    HistorialServicios::filtrar(d.modulo->d, d.filtro);
    auto r = std::make_unique<Reporte>();
    r->cargarDesdeArchivo(QStringLiteral(REDIXO_SOURCE_DIR "/reports/Red_Ixo_ServPublicos.fr3"));
    r->enlazar(PlantillasReporte::dbReporte, d.modulo->d.TServicios);
    // The single quotes are part of the values passed in.
    r->setVariable(QStringLiteral("FechaInicial"), QStringLiteral("'12/12/2026'"));
    r->setVariable(QStringLiteral("FechaFinal"), QStringLiteral("'12/12/2026'"));
    r->setCalculados(ValoresServicios::nombres(), ValoresServicios::calcular);
    r->preparar();
    return r;
}

void leerYPreparar(benchmark::State& state) {
    // Filtering and preparation both sit inside the loop, so each iteration's time includes
    // reading the rows again.
    for (auto _ : state) {
        auto r = preparado();
        benchmark::DoNotOptimize(r->filas());
    }
    state.counters["filas"] = kFilas;
}

void maquetar(benchmark::State& state) {
    auto r = preparado();
    int paginas = 0;
    // Preparation happens once above, so only the layout is timed; the counter keeps the page
    // count from the last iteration.
    for (auto _ : state) {
        MaquetaReporte m(*r);
        paginas = m.paginas();
        benchmark::DoNotOptimize(paginas);
    }
    state.counters["paginas"] = paginas;
}

// What opening the preview costs: every page painted into the preview's printer.
void vistaPrevia(benchmark::State& state) {
    auto r = preparado();
    const MaquetaReporte m(*r);
    // Declared before the preview widget so it outlives it, since the lambda below holds it by
    // reference.
    const PintorReporte pintor(m);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setFullPage(true);
    // The printer takes the first page's format for the whole preview.
    impresora.setPageLayout(m.formato(0));
    QPrintPreviewWidget vista(&impresora);
    QObject::connect(&vista, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* p) { pintor.imprimir(*p, false); });
    for (auto _ : state) {
        // Each update emits paintRequested, so every iteration paints all pages again.
        vista.updatePreview();
        benchmark::DoNotOptimize(vista.pageCount());
    }
    state.counters["paginas"] = vista.pageCount();
}

void pdf(benchmark::State& state) {
    auto r = preparado();
    const MaquetaReporte m(*r);
    QTemporaryDir dir;
    // Each iteration rewrites the same file, and the temporary directory is removed when dir goes
    // out of scope.
    for (auto _ : state)
        exportarPdf(m, dir.filePath(QStringLiteral("servicios.pdf")));
    state.counters["paginas"] = m.paginas();
}
} // namespace

BENCHMARK(leerYPreparar)->Unit(benchmark::kMillisecond);
BENCHMARK(maquetar)->Unit(benchmark::kMillisecond);
BENCHMARK(vistaPrevia)->Unit(benchmark::kMillisecond);
BENCHMARK(pdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before QApplication is built, so the preview widget needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Called after QApplication, which removes the Qt options it recognises from argv before the
    // benchmark flags are parsed.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
