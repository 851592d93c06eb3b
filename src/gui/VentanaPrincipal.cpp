#include "VentanaPrincipal.h"
#include "ui_VentanaPrincipal.h"

#include "CajeroDialogos.h"
#include "CapturarConstruccion.h"
#include "DialogoCierreDia.h"
#include "Guardia.h"
#include "Ocupado.h"
#include "VistaPreviaReporte.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

#include <QScreen>
#include <QShowEvent>

VentanaPrincipal::VentanaPrincipal(Sesion& sesion, QStringList argumentos, Cajero* dialogos, QWidget* parent)
    : QWidget(parent), sesion_(sesion), argumentos_(std::move(argumentos)) {
    if (!dialogos) {
        dialogosPropios_ = std::make_unique<CajeroDialogos>();
        dialogos = dialogosPropios_.get();
    }
    dialogos_ = dialogos;

    ui = std::make_unique<Ui::VentanaPrincipal>();
    ui->setupUi(this);
    // Only a minimise box: "Cerrar" is the way out. Fixed size, centred.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(862, 587);
    if (const QScreen* pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());

    ui->tabRealizarRecarga->conectar(sesion_, *dialogos_);
    ui->tabRecargasRealizadas->conectar(sesion_, *dialogos_);
    ui->tabCobroServicios->conectar(sesion_, *dialogos_);
    ui->tabHistorialServicios->conectar(sesion_, *dialogos_);

    // Handlers are wired before the creation steps: setting the initial dates
    // below runs the date pickers' change handlers, as a change by the cashier would.
    connect(ui->btnCerrar, &QPushButton::clicked, this, &VentanaPrincipal::btnCerrarClick);
    connect(ui->btnCierreDia, &QPushButton::clicked, this, &VentanaPrincipal::btnCierreDiaClick);
    // Whichever way the box changes (a click, the space bar, a screen reader's
    // toggle action), the choice is stored.
    connect(ui->chAbreCajonRedIxo, &QCheckBox::toggled, this, &VentanaPrincipal::chAbreCajonRedIxoClick);
    connect(ui->pRecargas, &QTabWidget::currentChanged, this, &VentanaPrincipal::pRecargasChange);

    // While a call runs the window keeps painting; each answer shows in its page's tree.
    sesion_.setProgreso(&Ocupado::repintar);
    sesion_.setAlCapturar([this] { mostrarRespuesta(); });
    // Documents from report templates: the history reports and, when the host
    // prints no tickets, the invoice of a top-up.
    vistaPrevia_ = std::make_unique<VistaPreviaReporte>(this);
    setPresentadorReportes(nullptr);

    crear();
}

VentanaPrincipal::~VentanaPrincipal() {
    sesion_.setPresentadorReportes(nullptr);
    sesion_.setAlCapturar({});
    sesion_.setProgreso({});
}

void VentanaPrincipal::crear() {
    protegido([&] {
        // A database error here (a lock conflict on the new PUERTOS row, say) is
        // reported; the window still opens, without what the rest would have set.
        TRDatos& datos = sesion_.datos();
        Terminal& terminal = sesion_.terminal();
        ui->tabContacto->setUsuario(datos.TConfig.texto(QStringLiteral("RED_IXO_USUARIO")));
        sesion_.abrirPara(argumentos_.value(0));
        // The box starts unticked; ticking it here is a change like the cashier's,
        // so its handler runs (and stores the choice again).
        if (terminal.abreCajon) ui->chAbreCajonRedIxo->setChecked(true);

        const QDate hoy = sesion_.reloj().hoy();
        ui->tabRecargasRealizadas->prepararFechas(hoy);
        ui->tabHistorialServicios->prepararFechas(hoy);
    });
}

void VentanaPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Restoring from the task bar is a spontaneous show: only a real show runs the steps.
    if (!evento->spontaneous()) alMostrar();
}

void VentanaPrincipal::alMostrar() {
    ui->tabCobroServicios->alMostrar();
    sesion_.respuestas().setMarcaOperacionServicios(false);
    ui->tabContacto->setConstruccion(CapturarConstruccion());
}

void VentanaPrincipal::InicializaFormulario() {
    ui->tabRealizarRecarga->InicializaFormulario();
}

void VentanaPrincipal::btnCerrarClick() {
    QCoreApplication::quit();
}

void VentanaPrincipal::btnCierreDiaClick() {
    if (Ocupado::activo()) return;
    DialogoCierreDia dialogo(sesion_, *dialogos_, this);
    dialogo.exec();
}

void VentanaPrincipal::chAbreCajonRedIxoClick() {
    protegido([&] {
        guardarAbreCajon(sesion_.datos().archivoIni(), sesion_.terminal(),
                         ui->chAbreCajonRedIxo->isChecked());
    });
}

void VentanaPrincipal::pRecargasChange(int pagina) {
    if (pagina == RecargasRealizadas) ui->tabRecargasRealizadas->consultar();
}

void VentanaPrincipal::mostrarRespuesta() {
    const LectorRespuestas& r = sesion_.respuestas();
    if (r.marcaOperacionServicios())
        ui->tabCobroServicios->mostrarRespuesta(r.TreeView2);
    else
        ui->tabRealizarRecarga->mostrarRespuesta(r.TreeView1);
}

void VentanaPrincipal::setPresentadorReportes(PresentadorReporte* presentador) {
    sesion_.setPresentadorReportes(presentador ? presentador : vistaPrevia_.get());
}

TabRealizarRecarga* VentanaPrincipal::pestanaRecarga() const {
    return ui->tabRealizarRecarga;
}
TabRecargasRealizadas* VentanaPrincipal::pestanaRecargasRealizadas() const {
    return ui->tabRecargasRealizadas;
}
TabCobroServicios* VentanaPrincipal::pestanaCobro() const {
    return ui->tabCobroServicios;
}
TabHistorialServicios* VentanaPrincipal::pestanaHistorialServicios() const {
    return ui->tabHistorialServicios;
}
TabContacto* VentanaPrincipal::pestanaContacto() const {
    return ui->tabContacto;
}
