/*
 * Runs the top-up history page. conectar builds a grid model over TTransacciones and wires the
 * filters, and each change runs Filtrar, which passes filtro() to HistorialRecargas::filtrar.
 * Unlike the services page, prepararFechas blocks no signals, so setting the dates queries through
 * the date handlers, and conectar must come first. btLimpiarClick shows every stored top-up
 * through sinFiltro and leaves the controls as they are.
 */
#include "TabRecargasRealizadas.h"
#include "topup/ReimpresionRecarga.h"
#include "ui_TabRecargasRealizadas.h"

#include "Guardia.h"
#include "ModeloConjunto.h"
#include "data/TRDatos.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"
#include "topup/HistorialRecargas.h"
#include "topup/ReporteRecargas.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalBlocker>

TabRecargasRealizadas::TabRecargasRealizadas(QWidget* parent) : QWidget(parent) {
    ui = std::make_unique<Ui::TabRecargasRealizadas>();
    ui->setupUi(this);
    // The result filter starts with nothing chosen (it then means "Todas").
    ui->cbTransaccion->setCurrentIndex(-1);
    // The grid is the action's parent and owns it.
    accReimprimirTicket_ = new QAction(QStringLiteral("Reimprimir Ticket"), ui->DBGrid1);
    accReimprimirTicket_->setObjectName(QStringLiteral("accReimprimirTicket"));
    ui->DBGrid1->addAction(accReimprimirTicket_);
    connect(accReimprimirTicket_, &QAction::triggered, this,
            &TabRecargasRealizadas::btnReimprimirTicketClick);
}

void TabRecargasRealizadas::conectar(Sesion& sesion, Cajero& dialogos) {
    sesion_ = &sesion;
    dialogos_ = &dialogos;
    const Qt::Alignment izq = Qt::AlignLeft, cen = Qt::AlignHCenter;
    // Each column gives the field, the header, the width, the alignment and an optional display
    // function. The date shows with its time, and the amount and balance show as money.
    modelo_ = new ModeloConjunto(
        sesion.datos().TTransacciones,
        {
            {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 68, izq, ModeloConjunto::muestraFechaHora()},
            {QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Operación"), 75, cen},
            {QStringLiteral("COMPROBANTE"), QStringLiteral("Comprobante"), 85, cen},
            {QStringLiteral("NombreServicio"), QStringLiteral("Servicio"), 65, cen},
            {QStringLiteral("TELEFONO"), QStringLiteral("Teléfono"), 75, cen},
            {QStringLiteral("MONTO"), QStringLiteral("Monto"), 60, cen, ModeloConjunto::muestraMonto()},
            {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 75, izq, ModeloConjunto::muestraMonto()},
            {QStringLiteral("USUARIO_LOGUEADO"), QStringLiteral("Vendedor"), 90, izq},
            {QStringLiteral("RECARGA_DETALLE"), QStringLiteral("Detalle de Operación"), 180, cen},
            {QStringLiteral("ERROR_DESCRIPCION"), QStringLiteral("Mensaje"), 180, cen},
        },
        this);
    modelo_->mostrarEn(ui->DBGrid1);

    // Wired here, before the window sets the initial dates: that setting runs
    // the change handlers as the cashier's change would.
    connect(ui->dtpDesde, &QDateEdit::dateChanged, this, &TabRecargasRealizadas::dtpDesdeChange);
    connect(ui->dtpHasta, &QDateEdit::dateChanged, this, &TabRecargasRealizadas::dtpHastaChange);
    connect(ui->edBuscarTelefono, &QLineEdit::textChanged, this,
            &TabRecargasRealizadas::edBuscarTelefonoChange);
    connect(ui->edBuscarComprobante, &QLineEdit::textChanged, this,
            &TabRecargasRealizadas::edBuscarComprobanteChange);
    // activated fires only on the cashier's choice, not on setCurrentIndex, so the -1 set at
    // construction runs no query.
    connect(ui->cbTransaccion, &QComboBox::activated, this, &TabRecargasRealizadas::cbTransaccionClick);
    connect(ui->btLimpiar, &QPushButton::clicked, this, &TabRecargasRealizadas::btLimpiarClick);
    connect(ui->btnReporte, &QPushButton::clicked, this, &TabRecargasRealizadas::btnReporteClick);
}

// dateChanged fires only when the date actually changes. Setting both pickers to today can
// therefore run zero, one or two queries, and a clamp by the new maximum counts as a change too.
void TabRecargasRealizadas::prepararFechas(const QDate& hoy) {
    ui->dtpDesde->setMaximumDate(hoy);
    ui->dtpDesde->setDate(hoy);
    ui->dtpHasta->setDate(hoy);
}

FiltroRecargas TabRecargasRealizadas::filtro() const {
    FiltroRecargas f;
    f.desde = ui->dtpDesde->date();
    f.hasta = ui->dtpHasta->date();
    f.telefono = ui->edBuscarTelefono->text();
    f.comprobante = ui->edBuscarComprobante->text();
    f.resultado = ui->cbTransaccion->currentIndex();
    return f;
}

// Every slot that calls this wraps the call in protegido.
void TabRecargasRealizadas::Filtrar() {
    HistorialRecargas::filtrar(sesion_->datos(), filtro());
}

void TabRecargasRealizadas::btLimpiarClick() {
    // sinFiltro gets only the data module, so the filter controls play no part.
    protegido([&] { HistorialRecargas::sinFiltro(sesion_->datos()); });
}

void TabRecargasRealizadas::dtpDesdeChange() {
    protegido([&] { Filtrar(); });
}

void TabRecargasRealizadas::dtpHastaChange() {
    protegido([&] {
        // For example, with "Desde" on the 10th and "Hasta" picked as the 5th, "Hasta" becomes
        // today. Since "Desde" cannot pass the hoy given to prepararFechas, today is not before
        // it. The blocker keeps the reset from re-entering this slot, so the page queries once.
        if (ui->dtpHasta->date() < ui->dtpDesde->date()) {
            const QSignalBlocker bloqueo(ui->dtpHasta);
            ui->dtpHasta->setDate(sesion_->reloj().hoy());
        }
        Filtrar();
    });
}

void TabRecargasRealizadas::edBuscarTelefonoChange() {
    protegido([&] { Filtrar(); });
}

void TabRecargasRealizadas::edBuscarComprobanteChange() {
    protegido([&] { Filtrar(); });
}

void TabRecargasRealizadas::cbTransaccionClick() {
    protegido([&] { Filtrar(); });
}

void TabRecargasRealizadas::btnReimprimirTicketClick() {
    // reimprimirRecarga decides from the data module which top-up to reprint.
    protegido([&] { reimprimirRecarga(sesion_->datos(), sesion_->terminal(), *dialogos_); });
}

void TabRecargasRealizadas::btnReporteClick() {
    protegido([&] { emitirReporteRecargas(*sesion_, filtro()); });
}

// Defined here, where Ui::TabRecargasRealizadas is complete, for the unique_ptr's deletion.
TabRecargasRealizadas::~TabRecargasRealizadas() = default;
