// The floor of the start-up: a bare Qt program that attaches to the same
// database and paints an empty window of the module's size.
//   bench_arranque_piso DATABASE WIDTH HEIGHT
#include "PisoFirebird.h"
#include "PrimeraPintura.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 4) return 2;
    QApplication app(argc, argv);
    PisoFirebird base(argv[1]);
    PrimeraPintura pintura("QWidget");
    app.installEventFilter(&pintura);
    QWidget ventana;
    ventana.resize(atoi(argv[2]), atoi(argv[3]));
    ventana.show();
    return app.exec();
}
