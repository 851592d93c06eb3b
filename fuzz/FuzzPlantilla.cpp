// Report templates (.fr3): the reader, then the report prepared from it with
// no data set bound, and the text of every object as a page would print it.
#include "report/ErrorPlantilla.h"
#include "report/Plantilla.h"
#include "report/Reporte.h"

#include <QDateTime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fallo(const char* que) {
    std::fprintf(stderr, "FuzzPlantilla: %s\n", que);
    std::abort();
}

const QString kArchivo = QStringLiteral("fuzz.fr3");

// The report keeps the prepared parts of each text object at its id.
void revisarIds(const Plantilla& p) {
    std::vector<bool> vistos(std::size_t(qMax(p.textos, 0)), false);
    for (const PaginaPlantilla& pagina : p.paginas)
        for (const Banda& b : pagina.bandas)
            for (const ObjetoTexto& t : b.textos) {
                if (t.id < 0 || t.id >= p.textos) fallo("a text object's id is out of range");
                if (vistos[std::size_t(t.id)]) fallo("two text objects share an id");
                vistos[std::size_t(t.id)] = true;
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    const QByteArrayView xml(datos, qsizetype(tam));
    try {
        revisarIds(leerPlantilla(xml, kArchivo));
    } catch (const ErrorPlantilla&) {
        return 0;
    }

    Reporte r;
    try {
        r.cargarDesdeTexto(xml, kArchivo);
        r.setMomento(QDateTime(QDate(2014, 3, 5), QTime(16, 7, 9)));
        r.preparar();
    } catch (const ErrorPlantilla&) {
        return 0;
    }
    Reporte::Contexto contexto;
    contexto.linea = 1;
    contexto.totalPaginas = 2;
    for (const PaginaPlantilla& pagina : r.plantilla().paginas)
        for (const Banda& b : pagina.bandas) {
            (void)r.filasDe(b);
            for (const ObjetoTexto& t : b.textos) {
                try {
                    (void)r.texto(t, contexto);
                } catch (const ErrorPlantilla&) {
                    // A total its format cannot show: refused, by name.
                }
            }
        }
    return 0;
}
