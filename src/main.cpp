// The module's entry point: crash records and the application object first,
// then the start-up sequence with message boxes for the cashier.
#include "AplicacionRedIxo.h"
#include "Arranque.h"
#include "CajeroDialogos.h"
#include "common/Lugares.h"
#include "fallos/RegistroFallos.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Answered before any window or display is needed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("redixo " REDIXO_VERSION);
        return 0;
    }
    RegistroFallos::instalar();
    AplicacionRedIxo app(argc, argv);
    CajeroDialogos cajero;
    // datos.ini beside the executable, where the host keeps it; else the system's.
    Arranque arranque(QCoreApplication::arguments().mid(1), Lugares::archivoIni(), cajero);
    return arranque.ejecutar();
}
