#include "TabCobroServicios.h"

#include "Logo.h"
#include "ModeloConjunto.h"
#include "data/TRDatos.h"

#include <QHeaderView>
#include <QKeyEvent>

TabCobroServicios::TabCobroServicios(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    ui.imgLogoCS->setPixmap(logoRedIxo(64));
    ui.cmbOperacionCS->setCurrentIndex(0);
    ui.cmbServicioCS->setCurrentIndex(0);
    ui.cmbTipoLlaveCS->setCurrentIndex(0);
    // The customer panel is a white card inside the result group; its title stays
    // on the group's own background.
    ui.gbDatosCliente->setAutoFillBackground(false);
    ui.gbDatosCliente->setStyleSheet(QStringLiteral(
        "QGroupBox#gbDatosCliente { background-color: white; border: 1px solid palette(mid);"
        " border-radius: 3px; margin-top: 1.3em; padding: 6px 4px 4px 4px; }"
        "QGroupBox#gbDatosCliente::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 8px; padding: 0 3px; }"));
    ui.GFiltraServicios->verticalHeader()->setDefaultSectionSize(22);
    ui.GFiltraServicios->verticalHeader()->hide();
    ui.GFiltraServicios->horizontalHeader()->setStretchLastSection(true);
    ui.edLlaveCS->installEventFilter(this);
}

void TabCobroServicios::conectarDatos(TRDatos& datos) {
    modelo =
        new ModeloConjunto(datos.TFiltraServicios,
                           {
                               {QStringLiteral("NOMBRE"), QStringLiteral("A Nombre De"), 140, Qt::AlignLeft},
                               {QStringLiteral("LLAVE"), QStringLiteral("Teléfono"), 80, Qt::AlignHCenter},
                               {QStringLiteral("PERIODO"), QStringLiteral("Periodo"), 60, Qt::AlignHCenter},
                           },
                           this);
    ui.GFiltraServicios->setModel(modelo);
    modelo->seguirFilaActual(ui.GFiltraServicios);
    for (int i = 0; i < modelo->columnas().size(); ++i)
        ui.GFiltraServicios->setColumnWidth(i, modelo->columnas()[i].ancho);
}

bool TabCobroServicios::edLlaveCSKeyDown(int tecla) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    ui.btnProcesarCS->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TabCobroServicios::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ui.edLlaveCS && evento->type() == QEvent::KeyPress &&
        edLlaveCSKeyDown(static_cast<QKeyEvent*>(evento)->key()))
        return true;
    return QWidget::eventFilter(objeto, evento);
}
