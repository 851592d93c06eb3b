#include "VentanaPrincipal.h"

#include "CajeroDialogos.h"
#include "CapturarConstruccion.h"
#include "Ocupado.h"
#include "ReporteErrores.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"

#include <QTreeWidget>

#include <QDateTime>
#include <QScreen>
#include <QShowEvent>

namespace {
// The select that leaves the receipt list empty until the first bill query.
const QString kSinRecibos = QStringLiteral("select * from SERVICIOS_REDIXO where 1 <> 1");
} // namespace

VentanaPrincipal::VentanaPrincipal(TRDatos& datos, Terminal& terminal, QStringList argumentos,
                                   Cajero* dialogos, QWidget* parent)
    : QWidget(parent), datos_(datos), terminal_(terminal), argumentos_(std::move(argumentos)) {
    if (!dialogos) {
        dialogosPropios_ = std::make_unique<CajeroDialogos>();
        dialogos = dialogosPropios_.get();
    }
    dialogos_ = dialogos;

    ui.setupUi(this);
    // Only a minimise box: "Cerrar" is the way out. Fixed size, centred.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(862, 587);
    if (const QScreen* pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());

    ui.tabRecargasRealizadas->conectarDatos(datos_);
    ui.tabCobroServicios->conectarDatos(datos_);
    ui.tabHistorialServicios->conectarDatos(datos_);

    // Handlers are wired before the creation steps: setting the initial dates
    // below runs the date pickers' change handlers, as a change by the cashier would.
    connect(ui.btnCerrar, &QPushButton::clicked, this, &VentanaPrincipal::btnCerrarClick);
    connect(ui.chAbreCajonRedIxo, &QCheckBox::clicked, this, &VentanaPrincipal::chAbreCajonRedIxoClick);
    connect(ui.pRecargas, &QTabWidget::currentChanged, this, &VentanaPrincipal::pRecargasChange);
    connect(ui.tabRecargasRealizadas->accReimprimirTicket, &QAction::triggered, this,
            &VentanaPrincipal::btnReimprimirTicketClick);
    connect(ui.tabHistorialServicios->accReimprimeTicket, &QAction::triggered, this,
            &VentanaPrincipal::btnReimprimeTicketClick);

    // Every raw answer of both clients goes into the answer tree the
    // bill-operation mark chooses, before it is decoded. While a call runs the
    // window keeps painting.
    for (ClienteSoap* cliente :
         {static_cast<ClienteSoap*>(&HTTPRIO1_Recargas), static_cast<ClienteSoap*>(&HTTPRIO1_Servicios)}) {
        cliente->setCaptura([this](const QString& operacion, const QByteArray& respuesta) {
            respuestas_.HTTPRIO1_RecargasAfterExecute(operacion, respuesta);
            mostrarRespuesta();
        });
        cliente->setProgreso(&Ocupado::repintar);
    }

    crear();
}

VentanaPrincipal::~VentanaPrincipal() = default;

void VentanaPrincipal::crear() {
    try {
        terminal_.UsuarioLogueado = argumentos_.value(0);
        ui.tabContacto->ui.lbUsuario->setText(QStringLiteral("Usuario: ") +
                                              datos_.TConfig.texto(QStringLiteral("RED_IXO_USUARIO")));
        CargarConfiguracionPuertos(datos_);
        cargarVariables(datos_, terminal_);
        // The box starts unticked; ticking it here is a click like the cashier's,
        // so its handler runs (and stores the choice again).
        if (terminal_.abreCajon) ui.chAbreCajonRedIxo->click();

        const QDate hoy = QDate::currentDate();
        TabRecargasRealizadas& recargas = *ui.tabRecargasRealizadas;
        recargas.ui.dtpDesde->setMaximumDate(hoy);
        recargas.ui.dtpDesde->setDate(hoy);
        recargas.ui.dtpHasta->setDate(hoy);
        TabHistorialServicios& servicios = *ui.tabHistorialServicios;
        servicios.ui.dtpDesdeCS->setMaximumDate(hoy);
        servicios.ui.dtpDesdeCS->setDate(hoy);
        servicios.ui.dtpHastaCS->setDate(hoy);
    } catch (...) {
        // A database error here (a lock conflict on the new PUERTOS row, say) is
        // reported; the window still opens, without what the rest would have set.
        ReporteErrores::reportarActual();
    }
}

void VentanaPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Restoring from the task bar is a spontaneous show: only a real show runs the steps.
    if (!evento->spontaneous()) alMostrar();
}

void VentanaPrincipal::alMostrar() {
    {
        const QSignalBlocker sinEvento(ui.tabCobroServicios->ui.cmbServicioCS);
        ui.tabCobroServicios->ui.cmbServicioCS->setCurrentIndex(0);
    }
    datos_.TFiltraServicios.cerrar();
    datos_.TFiltraServicios.setSelect(kSinRecibos);
    datos_.TFiltraServicios.abrir();
    respuestas_.setMarcaOperacionServicios(false);
    ui.tabContacto->ui.lblConstruccion->setText(QStringLiteral("Construcción ") + CapturarConstruccion());
}

void VentanaPrincipal::InicializaFormulario() {
    ui.tabRealizarRecarga->InicializaFormulario();
}

QPlainTextEdit* VentanaPrincipal::logActual() const {
    if (ui.pRecargas->currentIndex() == CobroServicios) return ui.tabCobroServicios->ui.meDetallesCS;
    return ui.tabRealizarRecarga->ui.meDetalle;
}

void VentanaPrincipal::aviso(Icono icono, const QString& titulo, const QString& texto) {
    dialogos_->aviso(icono, titulo, texto);
}

bool VentanaPrincipal::pregunta(const QString& titulo, const QString& texto) {
    return dialogos_->pregunta(titulo, texto);
}

void VentanaPrincipal::detalle(const QString& linea) {
    logActual()->appendPlainText(linea);
    dialogos_->detalle(linea);
}

void VentanaPrincipal::btnCerrarClick() {
    QCoreApplication::quit();
}

void VentanaPrincipal::chAbreCajonRedIxoClick() {
    ::chAbreCajonRedIxoClick(datos_, terminal_, ui.chAbreCajonRedIxo->isChecked());
}

void VentanaPrincipal::pRecargasChange(int pagina) {
    if (pagina == RecargasRealizadas) consultarRecargasRealizadas();
}

void VentanaPrincipal::consultarRecargasRealizadas() {
    datos_.TTransacciones.reabrir();
}

void VentanaPrincipal::btnReimprimirTicketClick() {
    ::btnReimprimirTicketClick(datos_, terminal_, *this);
}

void VentanaPrincipal::btnReimprimeTicketClick() {
    ::btnReimprimeTicketClick(datos_, terminal_, *this);
}

// The hidden trees of the two pages mirror the answer each captured, for a
// technician looking at the window with an inspector.
void VentanaPrincipal::mostrarRespuesta() {
    const bool servicios = respuestas_.marcaOperacionServicios();
    QTreeWidget* vista = servicios ? ui.tabCobroServicios->ui.TreeView2 : ui.tabRealizarRecarga->ui.TreeView1;
    const ArbolRespuesta& arbol = servicios ? respuestas_.TreeView2 : respuestas_.TreeView1;
    vista->clear();
    std::vector<QTreeWidgetItem*> ramas;
    for (const auto& nodo : arbol.nodos()) {
        ramas.resize(size_t(nodo.nivel));
        auto* item = ramas.empty() ? new QTreeWidgetItem(vista) : new QTreeWidgetItem(ramas.back());
        item->setText(0, nodo.etiqueta);
        ramas.push_back(item);
    }
}
