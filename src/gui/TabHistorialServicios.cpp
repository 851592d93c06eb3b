#include "TabHistorialServicios.h"

#include "ModeloConjunto.h"
#include "data/TRDatos.h"

#include <QAction>
#include <QHeaderView>

TabHistorialServicios::TabHistorialServicios(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    ui.cmbFiltraServiciosCS->setCurrentIndex(0);
    accReimprimeTicket = new QAction(QStringLiteral("Reimprimir Ticket"), ui.gServicios);
    accReimprimeTicket->setObjectName(QStringLiteral("accReimprimeTicket"));
    ui.gServicios->addAction(accReimprimeTicket);
    ui.gServicios->verticalHeader()->setDefaultSectionSize(22);
    ui.gServicios->verticalHeader()->hide();
}

void TabHistorialServicios::conectarDatos(TRDatos& datos) {
    const Qt::Alignment izq = Qt::AlignLeft, cen = Qt::AlignHCenter;
    modelo = new ModeloConjunto(
        datos.TServicios,
        {
            {QStringLiteral("TipoServicio"), QStringLiteral("Servicio"), 95, izq},
            {QStringLiteral("tipoTransaccion"), QStringLiteral("Transacción"), 90, izq},
            {QStringLiteral("NOMBRE"), QStringLiteral("A Nombre De"), 180, izq},
            {QStringLiteral("MontRecibo"), QStringLiteral("Monto"), 80, Qt::AlignRight},
            {QStringLiteral("LLAVE"), QStringLiteral("Llave"), 85, cen},
            {QStringLiteral("ERROR_DESCRIPCION"), QStringLiteral("Estado de Transacción"), 180, izq},
            {QStringLiteral("MesCobro"), QStringLiteral("Mes al Cobro"), 80, cen},
            {QStringLiteral("FECHA_VENCIMIENTO"), QStringLiteral("Vencimiento"), 85, cen},
            {QStringLiteral("TipoLlave"), QStringLiteral("Tipo de Llave"), 90, cen},
            {QStringLiteral("PERIODO"), QStringLiteral("Periodo"), 70, cen},
        },
        this);
    ui.gServicios->setModel(modelo);
    modelo->seguirFilaActual(ui.gServicios);
    for (int i = 0; i < modelo->columnas().size(); ++i)
        ui.gServicios->setColumnWidth(i, modelo->columnas()[i].ancho);
}
