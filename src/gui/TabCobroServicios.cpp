/*
 * The bill-payment page. The cashier picks an operation, a service and a key type and types the
 * key. Procesar runs ProcesarCobro, a click on a receipt row runs SeleccionRecibo, and the pay
 * button runs SegundoPasoCobro. Each returns a ResultadoCobro whose state the page keeps in
 * estado_ and redraws through mostrarEstado. conectar must run before the handlers that use
 * sesion_ and cajero_, and every handler runs inside protegido. ModeloRecibos renames the receipt
 * grid's key column after the chosen service.
 */
#include "TabCobroServicios.h"
#include "ui_TabCobroServicios.h"

#include "CajeroPestana.h"
#include "Guardia.h"
#include "Logo.h"
#include "ModeloConjunto.h"
#include "Ocupado.h"
#include "VistaArbol.h"
#include "billpay/ListaRecibos.h"
#include "billpay/ProcesarCobro.h"
#include "billpay/SegundoPasoCobro.h"
#include "billpay/SeleccionRecibo.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

// The receipt list's grid: its key column is titled after the service chosen
// last ("Teléfono" or "NISE").
class ModeloRecibos : public ModeloConjunto {
public:
    using ModeloConjunto::ModeloConjunto;

    // The header signal is sent only on a real change, and only for the key column.
    void setTituloLlave(const QString& titulo) {
        if (titulo == tituloLlave_) return;
        tituloLlave_ = titulo;
        emit headerDataChanged(Qt::Horizontal, kColumnaLlave, kColumnaLlave);
    }
    // Only the horizontal display text of the key column is replaced; alignment and the other
    // columns come from the base model.
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override {
        if (orientacion == Qt::Horizontal && seccion == kColumnaLlave && rol == Qt::DisplayRole)
            return tituloLlave_;
        return ModeloConjunto::headerData(seccion, orientacion, rol);
    }

private:
    // The position of LLAVE in the column list built in conectar; the two must be changed
    // together.
    static constexpr int kColumnaLlave = 1;
    QString tituloLlave_ = QStringLiteral("Teléfono");
};

namespace {
// The key types of electricity, in the order of the list.
const QString kTiposElectricidad[] = {QStringLiteral("Factura"), QStringLiteral("Localización"),
                                      QStringLiteral("NISE")};
const QString kTelefono = QStringLiteral("Teléfono");
} // namespace

TabCobroServicios::TabCobroServicios(QWidget* parent) : QWidget(parent) {
    ui = std::make_unique<Ui::TabCobroServicios>();
    ui->setupUi(this);
    ui->imgLogoCS->setPixmap(logoRedIxo(64));
    ui->cmbOperacionCS->setCurrentIndex(0);
    ui->cmbServicioCS->setCurrentIndex(0);
    ui->cmbTipoLlaveCS->setCurrentIndex(0);
    // The customer panel is a white card inside the result group; its title stays
    // on the group's own background.
    ui->gbDatosCliente->setAutoFillBackground(false);
    ui->gbDatosCliente->setStyleSheet(QStringLiteral(
        "QGroupBox#gbDatosCliente { background-color: white; border: 1px solid palette(mid);"
        " border-radius: 3px; margin-top: 1.3em; padding: 6px 4px 4px 4px; }"
        "QGroupBox#gbDatosCliente::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 8px; padding: 0 3px; }"));
    ui->GFiltraServicios->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter catch Enter in the key field before the line edit sees it.
    ui->edLlaveCS->installEventFilter(this);

    // Only the cashier's own changes run these: the page's resets block them.
    connect(ui->cmbServicioCS, &QComboBox::currentIndexChanged, this,
            &TabCobroServicios::cmbServicioCSChange);
    connect(ui->cmbTipoLlaveCS, &QComboBox::currentIndexChanged, this,
            &TabCobroServicios::cmbTipoLlaveCSChange);
    connect(ui->cmbOperacionCS, &QComboBox::currentIndexChanged, this,
            &TabCobroServicios::cmbOperacionCSChange);
    connect(ui->btnProcesarCS, &QPushButton::clicked, this, &TabCobroServicios::btnProcesarCSClick);
    // A click, not a move of the current row: the keyboard moves the row
    // without setting the button for it.
    connect(ui->GFiltraServicios, &QTableView::clicked, this, &TabCobroServicios::GFiltraServiciosCellClick);
    connect(ui->btnPagaTransaccion, &QPushButton::clicked, this, &TabCobroServicios::btnPagaTransaccionClick);
    // Draws the default estado_ so the customer labels and the pay button start in their empty
    // state.
    mostrarEstado();
}

TabCobroServicios::~TabCobroServicios() = default;

void TabCobroServicios::conectar(Sesion& sesion, Cajero& dialogos) {
    sesion_ = &sesion;
    cajero_ = std::make_unique<CajeroPestana>(*ui->meDetallesCS, dialogos);
    // Parented to the page, so Qt deletes the model with it; the LLAVE title is replaced at once
    // by setTituloLlave.
    modelo_ =
        new ModeloRecibos(sesion.datos().TFiltraServicios,
                          {
                              {QStringLiteral("NOMBRE"), QStringLiteral("A Nombre De"), 140, Qt::AlignLeft},
                              {QStringLiteral("LLAVE"), QStringLiteral("Teléfono"), 80, Qt::AlignHCenter},
                              {QStringLiteral("PERIODO"), QStringLiteral("Periodo"), 60, Qt::AlignHCenter},
                          },
                          this);
    modelo_->mostrarEn(ui->GFiltraServicios);
}

void TabCobroServicios::alMostrar() {
    {
        // The reset does not rebuild the key-type list, because the blocker stops
        // cmbServicioCSChange from running.
        const QSignalBlocker sinEvento(ui->cmbServicioCS);
        ui->cmbServicioCS->setCurrentIndex(0);
    }
    protegido([&] { ListaRecibos::vaciar(sesion_->datos()); });
}

// A snapshot of the inputs; tipoLlave is -1 after a service change until the cashier picks a key
// type.
PedidoCobro TabCobroServicios::pedido() const {
    PedidoCobro p;
    p.operacion = ui->cmbOperacionCS->currentIndex();
    p.servicio = ui->cmbServicioCS->currentIndex();
    p.tipoLlave = ui->cmbTipoLlaveCS->currentIndex();
    p.tipoLlaveTexto = ui->cmbTipoLlaveCS->currentText();
    p.llave = ui->edLlaveCS->text();
    p.estado = estado_;
    return p;
}

Cajero& TabCobroServicios::cajero() {
    return *cajero_;
}

void TabCobroServicios::mostrar(const ResultadoCobro& r) {
    estado_ = r.estado;
    mostrarEstado();
    // The reset runs after the state is drawn, and the focus is set last so the reset cannot move
    // it.
    if (r.reiniciarEntrada) LimpiaPestanaCobroServicios1();
    if (r.focoEnLlave) ui->edLlaveCS->setFocus(Qt::OtherFocusReason);
}

void TabCobroServicios::mostrarEstado() {
    const PanelCliente& p = estado_.panel;
    // The customer captions and values appear together, and lblSinRecibos takes their place when
    // there is no data.
    for (QWidget* w : {static_cast<QWidget*>(ui->lbANombreDeCap), static_cast<QWidget*>(ui->lblANombreDe),
                       static_cast<QWidget*>(ui->Label29), static_cast<QWidget*>(ui->lblTel_Doc),
                       static_cast<QWidget*>(ui->lbPeriodoCap), static_cast<QWidget*>(ui->lblPeriodo),
                       static_cast<QWidget*>(ui->lbMontoCap), static_cast<QWidget*>(ui->lblMonto)})
        w->setVisible(p.muestraDatos);
    ui->lblSinRecibos->setText(p.mensaje);
    ui->lblSinRecibos->setVisible(!p.muestraDatos);
    ui->lblANombreDe->setText(p.aNombreDe);
    ui->lblTel_Doc->setText(p.telDoc);
    ui->lblPeriodo->setText(p.periodo);
    ui->lblMonto->setText(p.monto);
    ui->lblEstadoTransaccion->setText(p.estado);
    ui->lblEstadoTransaccion->setVisible(p.estadoVisible);

    ui->btnPagaTransaccion->setText(estado_.boton.texto());
    ui->btnPagaTransaccion->setVisible(estado_.boton.visible);
    ui->btnPagaTransaccion->setEnabled(estado_.boton.habilitado);
}

void TabCobroServicios::LimpiaPestanaCobroServicios1() {
    // With the combos blocked, cmbServicioCSChange is called directly to rebuild the key types.
    // The later setCurrentIndex(0) then picks the first type without running cmbTipoLlaveCSChange,
    // so the labels keep the service's key name.
    const QSignalBlocker b1(ui->cmbOperacionCS), b2(ui->cmbServicioCS), b3(ui->cmbTipoLlaveCS);
    ui->cmbOperacionCS->setCurrentIndex(0);
    ui->cmbServicioCS->setCurrentIndex(0);
    cmbServicioCSChange();
    ui->cmbTipoLlaveCS->setCurrentIndex(0);
    ui->edLlaveCS->clear();
}

void TabCobroServicios::cmbServicioCSChange() {
    protegido([&] {
        const bool electricidad = ui->cmbServicioCS->currentIndex() == PedidoCobro::Electricidad;
        // The blocker keeps clear() and the refill from running cmbTipoLlaveCSChange on transient
        // indexes.
        const QSignalBlocker sinEvento(ui->cmbTipoLlaveCS);
        ui->cmbTipoLlaveCS->clear();
        if (electricidad) {
            for (const QString& t : kTiposElectricidad)
                ui->cmbTipoLlaveCS->addItem(t);
        } else {
            ui->cmbTipoLlaveCS->addItem(kTelefono);
        }
        // No key type is chosen until the cashier picks one.
        ui->cmbTipoLlaveCS->setCurrentIndex(-1);
        const QString llave = electricidad ? QStringLiteral("NISE") : kTelefono;
        ui->Label7->setText(llave);
        ui->Label29->setText(llave + QLatin1Char(':'));
        // modelo_ is null until conectar runs, so a change made before then skips the grid title.
        if (modelo_) modelo_->setTituloLlave(llave);
    });
}

void TabCobroServicios::cmbTipoLlaveCSChange() {
    protegido([&] {
        const int i = ui->cmbTipoLlaveCS->currentIndex();
        // Only electricity has named key types; i must index the three entries of
        // kTiposElectricidad (i=1 shows "Localización" and "Localización:"), and -1 after a
        // rebuild leaves the labels alone.
        if (ui->cmbServicioCS->currentIndex() != PedidoCobro::Electricidad || i < 0 || i > 2) return;
        ui->Label7->setText(kTiposElectricidad[i]);
        ui->Label29->setText(kTiposElectricidad[i] + QLatin1Char(':'));
    });
}

void TabCobroServicios::cmbOperacionCSChange() {
    protegido([&] {
        // A new operation clears the customer panel already shown.
        estado_.panel.LimpiagbDatosCliente();
        mostrarEstado();
    });
}

void TabCobroServicios::btnProcesarCSClick() {
    protegido([&] {
        // Input stays blocked until the lambda ends, so clicks made during the network call are
        // dropped and do not start a second request.
        Ocupado ocupado;
        mostrar(ProcesarCobro(*sesion_, *cajero_).ejecutar(pedido()));
    });
}

void TabCobroServicios::GFiltraServiciosCellClick(const QModelIndex& celda) {
    protegido([&] {
        // The clicked row is read here, once; the second step works on this value.
        PedidoCobro p = pedido();
        // The row comes from the clicked index, not from the data set's current row.
        p.reciboSeleccionado = Recibo::deLaLista(sesion_->datos().TFiltraServicios, celda.row());
        mostrar(SeleccionRecibo(*sesion_, *cajero_).ejecutar(p));
    });
}

void TabCobroServicios::btnPagaTransaccionClick() {
    protegido([&] {
        Ocupado ocupado;
        mostrar(SegundoPasoCobro(*sesion_, *cajero_).ejecutar(pedido()));
    });
}

void TabCobroServicios::mostrarRespuesta(const ArbolRespuesta& arbol) {
    mostrarArbol(*ui->TreeView2, arbol);
}

bool TabCobroServicios::edLlaveCSKeyDown(int tecla) {
    // Enter only moves the focus to Procesar; the cashier still presses it, so Enter alone starts
    // no operation.
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    ui->btnProcesarCS->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TabCobroServicios::eventFilter(QObject* objeto, QEvent* evento) {
    // A consumed key press returns true here, so the line edit never receives it.
    if (objeto == ui->edLlaveCS && evento->type() == QEvent::KeyPress &&
        edLlaveCSKeyDown(static_cast<QKeyEvent*>(evento)->key()))
        return true;
    return QWidget::eventFilter(objeto, evento);
}
