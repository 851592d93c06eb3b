/*
 * Runs the bill-operation history page. The grid model exists only after conectar, which also
 * wires the filter controls, so conectar must run before prepararFechas or any filter slot. Each
 * filter change calls FiltrarCS, which reads every control through filtro() and hands the result
 * to HistorialServicios::filtrar over the session data. The date handlers first let
 * HistorialServicios correct the picked date; when it changes, the picker's own new signal runs
 * the query. The reprint action on the grid and the report button use the session and dialogs
 * stored by conectar.
 */
#include "TabHistorialServicios.h"
#include "billpay/ReimpresionServicio.h"
#include "ui_TabHistorialServicios.h"

#include "Guardia.h"
#include "ModeloHistorialServicios.h"
#include "billpay/ReporteServicios.h"
#include "data/TRDatos.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalBlocker>

TabHistorialServicios::TabHistorialServicios(QWidget* parent) : QWidget(parent) {
    ui = std::make_unique<Ui::TabHistorialServicios>();
    ui->setupUi(this);
    // Set before conectar wires the combo's signal, so it runs no query.
    ui->cmbFiltraServiciosCS->setCurrentIndex(0);
    accReimprimeTicket_ = new QAction(QStringLiteral("Reimprimir Ticket"), ui->gServicios);
    accReimprimeTicket_->setObjectName(QStringLiteral("accReimprimeTicket"));
    ui->gServicios->addAction(accReimprimeTicket_);
    // The slot reaches the session and the dialogs, which exist only after conectar.
    connect(accReimprimeTicket_, &QAction::triggered, this, &TabHistorialServicios::btnReimprimeTicketClick);
}

TabHistorialServicios::~TabHistorialServicios() = default;

void TabHistorialServicios::conectar(Sesion& sesion, Cajero& dialogos) {
    sesion_ = &sesion;
    dialogos_ = &dialogos;
    const Qt::Alignment izq = Qt::AlignLeft, cen = Qt::AlignHCenter;
    // Each column gives the field, the header, the width and the alignment, plus an optional fifth
    // value: a text or a ModeloConjunto display function. The model is parented to the page and is
    // destroyed with it.
    modelo_ = new ModeloHistorialServicios(
        sesion.datos().TServicios,
        {
            {QStringLiteral("TipoServicio"), QStringLiteral("Servicio"), 95, cen,
             QStringLiteral("ICE Electricidad")},
            {QStringLiteral("tipoTransaccion"), QStringLiteral("Transacción"), 100, cen},
            {QStringLiteral("NOMBRE"), QStringLiteral("A Nombre De"), 250, izq},
            {QStringLiteral("MontRecibo"), QStringLiteral("Monto"), 70, cen, ModeloConjunto::muestraMonto()},
            {QStringLiteral("LLAVE"), QStringLiteral("Llave"), 90, cen},
            {QStringLiteral("ERROR_DESCRIPCION"), QStringLiteral("Estado de Transacción"), 255, izq},
            {QStringLiteral("MesCobro"), QStringLiteral("Mes al Cobro"), 90, cen},
            {QStringLiteral("FECHA_VENCIMIENTO"), QStringLiteral("Vencimiento"), 80, cen,
             QStringLiteral("28/12/2026")},
            {QStringLiteral("TipoLlave"), QStringLiteral("Tipo de Llave"), 90, cen},
            {QStringLiteral("PERIODO"), QStringLiteral("Periodo"), 70, cen},
        },
        this);
    modelo_->mostrarEn(ui->gServicios);

    // The connections come after the model exists, so the first change a handler sees already has
    // sesion_ and modelo_ set.
    connect(ui->dtpDesdeCS, &QDateEdit::dateChanged, this, &TabHistorialServicios::dtpDesdeCSChange);
    connect(ui->dtpHastaCS, &QDateEdit::dateChanged, this, &TabHistorialServicios::dtpHastaCSChange);
    connect(ui->edFiltraLlaveCS, &QLineEdit::textChanged, this,
            &TabHistorialServicios::edFiltraLlaveCSChange);
    connect(ui->edFiltraNombreCS, &QLineEdit::textChanged, this,
            &TabHistorialServicios::edFiltraNombreCSChange);
    // currentIndexChanged also fires for changes made in code, which is why btnLimpiaFiltroCSClick
    // blocks it while resetting.
    connect(ui->cmbFiltraServiciosCS, &QComboBox::currentIndexChanged, this,
            &TabHistorialServicios::cmbFiltraServiciosCSChange);
    connect(ui->btnLimpiaFiltroCS, &QPushButton::clicked, this,
            &TabHistorialServicios::btnLimpiaFiltroCSClick);
    connect(ui->btnReporteCS, &QPushButton::clicked, this, &TabHistorialServicios::btnReporteCSClick);
}

FiltroServicios TabHistorialServicios::filtro() const {
    FiltroServicios f;
    f.desde = ui->dtpDesdeCS->date();
    f.hasta = ui->dtpHastaCS->date();
    f.llave = ui->edFiltraLlaveCS->text();
    f.nombre = ui->edFiltraNombreCS->text();
    // The service filter is passed as the combo's index, not its text: 0 is the first entry.
    f.servicio = ui->cmbFiltraServiciosCS->currentIndex();
    return f;
}

void TabHistorialServicios::prepararFechas(const QDate& hoy) {
    {
        // Both pickers first, then one query: "Desde" set alone would meet
        // the designer's "Hasta" and snap back to it.
        const QSignalBlocker a(ui->dtpDesdeCS), b(ui->dtpHastaCS);
        // The maximum is set first: it keeps "Desde" from passing today.
        ui->dtpDesdeCS->setMaximumDate(hoy);
        ui->dtpDesdeCS->setDate(hoy);
        ui->dtpHastaCS->setDate(hoy);
    }
    FiltrarCS();
}

void TabHistorialServicios::FiltrarCS() {
    protegido([&] { HistorialServicios::filtrar(sesion_->datos(), filtro()); });
}

void TabHistorialServicios::dtpDesdeCSChange() {
    // desdeAjustado takes "Desde" and "Hasta" and returns the "Desde" to keep. The early return
    // keeps the query from running twice, once here and once in the re-entered call for the
    // corrected date.
    const QDate desde = HistorialServicios::desdeAjustado(ui->dtpDesdeCS->date(), ui->dtpHastaCS->date());
    if (desde != ui->dtpDesdeCS->date()) {
        ui->dtpDesdeCS->setDate(desde); // a change of its own, which queries
        return;
    }
    FiltrarCS();
}

void TabHistorialServicios::dtpHastaCSChange() {
    // The same correction for "Hasta", with the argument order swapped.
    const QDate hasta = HistorialServicios::hastaAjustado(ui->dtpHastaCS->date(), ui->dtpDesdeCS->date());
    if (hasta != ui->dtpHastaCS->date()) {
        ui->dtpHastaCS->setDate(hasta);
        return;
    }
    FiltrarCS();
}

// textChanged fires on every edit, so typing "123" runs three queries, one per character.
void TabHistorialServicios::edFiltraLlaveCSChange() {
    FiltrarCS();
}

void TabHistorialServicios::edFiltraNombreCSChange() {
    FiltrarCS();
}

void TabHistorialServicios::cmbFiltraServiciosCSChange() {
    FiltrarCS();
}

void TabHistorialServicios::btnLimpiaFiltroCSClick() {
    // The controls are reset quietly and the list is queried once, at the end:
    // even when nothing had to change (the grid showing a payment alone).
    {
        const QSignalBlocker a(ui->dtpDesdeCS), b(ui->dtpHastaCS), c(ui->edFiltraLlaveCS),
            d(ui->edFiltraNombreCS), e(ui->cmbFiltraServiciosCS);
        // Today comes from the session clock, not from the system date, as in prepararFechas.
        const QDate hoy = sesion_->reloj().hoy();
        ui->dtpDesdeCS->setDate(hoy);
        ui->dtpHastaCS->setDate(hoy);
        ui->edFiltraLlaveCS->clear();
        ui->edFiltraNombreCS->clear();
        // Index 0 is the same starting entry the constructor selects.
        ui->cmbFiltraServiciosCS->setCurrentIndex(0);
    }
    FiltrarCS();
}

void TabHistorialServicios::btnReporteCSClick() {
    // The report takes the filter as the controls read now, and the dialogs for its questions to
    // the cashier.
    protegido([&] { emitirReporteServicios(*sesion_, filtro(), *dialogos_); });
}

void TabHistorialServicios::btnReimprimeTicketClick() {
    protegido([&] {
        // reimprimirServicio receives the data module, the terminal, the dialogs and the current
        // time from the session clock. Which operation gets reprinted is decided there.
        reimprimirServicio(sesion_->datos(), sesion_->terminal(), *dialogos_, sesion_->reloj().ahora());
    });
}
