#include "TabHistorialServicios.h"

#include "Guardia.h"
#include "ModeloConjunto.h"
#include "data/TRDatos.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

#include <QAction>
#include <QHeaderView>

TabHistorialServicios::TabHistorialServicios(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    ui.cmbFiltraServiciosCS->setCurrentIndex(0);
    accReimprimeTicket_ = new QAction(QStringLiteral("Reimprimir Ticket"), ui.gServicios);
    accReimprimeTicket_->setObjectName(QStringLiteral("accReimprimeTicket"));
    ui.gServicios->addAction(accReimprimeTicket_);
    ui.gServicios->verticalHeader()->setDefaultSectionSize(22);
    ui.gServicios->verticalHeader()->hide();
    connect(accReimprimeTicket_, &QAction::triggered, this, &TabHistorialServicios::btnReimprimeTicketClick);
}

void TabHistorialServicios::conectar(Sesion& sesion, Cajero& dialogos) {
    sesion_ = &sesion;
    dialogos_ = &dialogos;
    const Qt::Alignment izq = Qt::AlignLeft, cen = Qt::AlignHCenter;
    modelo_ = new ModeloConjunto(
        sesion.datos().TServicios,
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
    ui.gServicios->setModel(modelo_);
    modelo_->seguirFilaActual(ui.gServicios);
    for (int i = 0; i < modelo_->columnas().size(); ++i)
        ui.gServicios->setColumnWidth(i, modelo_->columnas()[i].ancho);
}

void TabHistorialServicios::prepararFechas(const QDate& hoy) {
    ui.dtpDesdeCS->setMaximumDate(hoy);
    ui.dtpDesdeCS->setDate(hoy);
    ui.dtpHastaCS->setDate(hoy);
}

void TabHistorialServicios::btnReimprimeTicketClick() {
    protegido([&] {
        ::btnReimprimeTicketClick(sesion_->datos(), sesion_->terminal(), *dialogos_,
                                  sesion_->reloj().ahora());
    });
}
