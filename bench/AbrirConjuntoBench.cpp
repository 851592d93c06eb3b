// Opening a journal costs the same whatever its size: rows come as the grid
// scrolls. Compare the two sizes, and the cost of reading all of it.
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "data/TRDatos.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Builds a test database whose SERVICIOS_REDIXO table gets filas rows in one execute block, with
// LLAVE running 0 to filas-1; "set term" changes the statement terminator so the block's inner
// semicolons do not end it.
std::unique_ptr<BaseDePrueba> base(int filas) {
    auto b = std::make_unique<BaseDePrueba>();
    b->sql(
        QStringLiteral("set term ^; execute block as declare i int = 0; begin while (i < %1) do begin "
                       "insert into SERVICIOS_REDIXO(LLAVE, NOMBRE, MONTO) values(:i, 'Cliente', '1500.00'); "
                       "i = i + 1; end end^ set term ;^ commit;")
            .arg(filas));
    return b;
}

void abrir(benchmark::State& state) {
    // Static, so each database is built once on first use and shared by every argument set;
    // building 200,000 rows inside each run would swamp the timing.
    static std::unique_ptr<BaseDePrueba> pequena = base(10), grande = base(200000);
    // range(0) equal to 10 picks the small database; any other value picks the 200,000-row one.
    BaseDePrueba& b = state.range(0) == 10 ? *pequena : *grande;
    TRDatos d;
    d.setArchivoIni(b.archivoIni());
    CajeroGuionado cajero;
    d.ConectarBaseDatos(d.dbPVentas, d.TLee, d.TGraba, QStringLiteral("KORVANTE"), QStringLiteral("4KXWT7Qa"),
                        QStringLiteral("Ubicacion"), cajero);
    // When range(1) is nonzero, each reopen is followed by reading 1000-row chunks until leerMas
    // returns 0; zero times only the reopen.
    const bool todo = state.range(1) != 0;
    for (auto _ : state) {
        d.TServicios.reabrir();
        if (todo)
            while (d.TServicios.leerMas(1000) > 0) {
            }
        benchmark::DoNotOptimize(d.TServicios.filasLeidas());
    }
    // Reports the rows the last iteration had read.
    state.counters["filas"] = d.TServicios.filasLeidas();
}
} // namespace

BENCHMARK(abrir)->Args({10, 0})->Args({200000, 0})->Args({200000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
