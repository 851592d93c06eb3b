// The module's entry point: crash records and the application object first,
// then the start-up sequence with message boxes for the cashier.
#include "AplicacionRedIxo.h"
#include "Arranque.h"
#include "CajeroDialogos.h"
#include "fallos/RegistroFallos.h"

int main(int argc, char** argv) {
    RegistroFallos::instalar();
    AplicacionRedIxo app(argc, argv);
    CajeroDialogos cajero;
    // The host keeps datos.ini beside the executable, wherever it is installed.
    Arranque arranque(QCoreApplication::arguments().mid(1),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/datos.ini"), cajero);
    return arranque.ejecutar();
}
