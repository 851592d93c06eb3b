#include "TabCobroServicios.h"

#include "CajeroPestana.h"
#include "Guardia.h"
#include "Logo.h"
#include "ModeloConjunto.h"
#include "VistaArbol.h"
#include "billpay/ListaRecibos.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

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

TabCobroServicios::~TabCobroServicios() = default;

void TabCobroServicios::conectar(Sesion& sesion, Cajero& dialogos) {
    sesion_ = &sesion;
    cajero_ = std::make_unique<CajeroPestana>(*ui.meDetallesCS, dialogos);
    modelo_ =
        new ModeloConjunto(sesion.datos().TFiltraServicios,
                           {
                               {QStringLiteral("NOMBRE"), QStringLiteral("A Nombre De"), 140, Qt::AlignLeft},
                               {QStringLiteral("LLAVE"), QStringLiteral("Teléfono"), 80, Qt::AlignHCenter},
                               {QStringLiteral("PERIODO"), QStringLiteral("Periodo"), 60, Qt::AlignHCenter},
                           },
                           this);
    ui.GFiltraServicios->setModel(modelo_);
    modelo_->seguirFilaActual(ui.GFiltraServicios);
    for (int i = 0; i < modelo_->columnas().size(); ++i)
        ui.GFiltraServicios->setColumnWidth(i, modelo_->columnas()[i].ancho);
}

void TabCobroServicios::alMostrar() {
    {
        const QSignalBlocker sinEvento(ui.cmbServicioCS);
        ui.cmbServicioCS->setCurrentIndex(0);
    }
    protegido([&] { ListaRecibos::vaciar(sesion_->datos()); });
}

PedidoCobro TabCobroServicios::pedido() const {
    PedidoCobro p;
    p.operacion = ui.cmbOperacionCS->currentIndex();
    p.servicio = ui.cmbServicioCS->currentIndex();
    p.tipoLlave = ui.cmbTipoLlaveCS->currentIndex();
    p.tipoLlaveTexto = ui.cmbTipoLlaveCS->currentText();
    p.llave = ui.edLlaveCS->text();
    return p;
}

Cajero& TabCobroServicios::cajero() {
    return *cajero_;
}

void TabCobroServicios::mostrarRespuesta(const ArbolRespuesta& arbol) {
    mostrarArbol(*ui.TreeView2, arbol);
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
