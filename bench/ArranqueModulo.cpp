// The module's start-up as main() runs it, stopped at the first paint of the
// main window: prints "pintado RSS_KiB WIDTH HEIGHT" and ends at once.
//   bench_arranque DATOS_INI INSTANCIA
#include "AplicacionRedIxo.h"
#include "Arranque.h"
#include "CajeroDialogos.h"
#include "fallos/RegistroFallos.h"

#include "PrimeraPintura.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 3) return 2;
    RegistroFallos::instalar();
    AplicacionRedIxo app(argc, argv);
    PrimeraPintura pintura("VentanaPrincipal");
    app.installEventFilter(&pintura);
    CajeroDialogos cajero;
    Arranque arranque({QStringLiteral("ana"), Arranque::kToken}, QString::fromLocal8Bit(argv[1]), cajero);
    arranque.setNombreInstancia(QString::fromLocal8Bit(argv[2]));
    arranque.ejecutar();
    return 1; // the window never painted
}
