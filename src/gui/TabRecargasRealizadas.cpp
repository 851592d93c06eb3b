#include "TabRecargasRealizadas.h"

#include "ModeloConjunto.h"
#include "data/TRDatos.h"

#include <QAction>
#include <QHeaderView>

TabRecargasRealizadas::TabRecargasRealizadas(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    // The result filter starts with nothing chosen (it then means "Todas").
    ui.cbTransaccion->setCurrentIndex(-1);
    accReimprimirTicket = new QAction(QStringLiteral("Reimprimir Ticket"), ui.DBGrid1);
    accReimprimirTicket->setObjectName(QStringLiteral("accReimprimirTicket"));
    ui.DBGrid1->addAction(accReimprimirTicket);
    ui.DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    ui.DBGrid1->verticalHeader()->hide();
}

void TabRecargasRealizadas::conectarDatos(TRDatos& datos) {
    const Qt::Alignment izq = Qt::AlignLeft, cen = Qt::AlignHCenter;
    modelo = new ModeloConjunto(
        datos.TTransacciones,
        {
            {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 68, izq},
            {QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Operación"), 75, cen},
            {QStringLiteral("COMPROBANTE"), QStringLiteral("Comprobante"), 85, cen},
            {QStringLiteral("NombreServicio"), QStringLiteral("Servicio"), 65, cen},
            {QStringLiteral("TELEFONO"), QStringLiteral("Teléfono"), 75, cen},
            {QStringLiteral("MONTO"), QStringLiteral("Monto"), 60, cen},
            {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 75, izq},
            {QStringLiteral("USUARIO_LOGUEADO"), QStringLiteral("Vendedor"), 90, izq},
            {QStringLiteral("RECARGA_DETALLE"), QStringLiteral("Detalle de Operación"), 180, cen},
            {QStringLiteral("ERROR_DESCRIPCION"), QStringLiteral("Mensaje"), 180, cen},
        },
        this);
    ui.DBGrid1->setModel(modelo);
    modelo->seguirFilaActual(ui.DBGrid1);
    for (int i = 0; i < modelo->columnas().size(); ++i)
        ui.DBGrid1->setColumnWidth(i, modelo->columnas()[i].ancho);
}
