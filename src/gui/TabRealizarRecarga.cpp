#include "TabRealizarRecarga.h"
#include "ui_TabRealizarRecarga.h"

#include "CajeroPestana.h"
#include "Guardia.h"
#include "Logo.h"
#include "Ocupado.h"
#include "VistaArbol.h"
#include "topup/VentaRecarga.h"

#include <QSignalBlocker>

TabRealizarRecarga::TabRealizarRecarga(QWidget* parent) : QWidget(parent) {
    ui = std::make_unique<Ui::TabRealizarRecarga>();
    ui->setupUi(this);
    ui->imgLogo->setPixmap(logoRedIxo(80));
    ui->cbOperacion->setCurrentIndex(0);
    ui->cbServicio->setCurrentIndex(0);
    // At start the amount box reads "1000" with no item chosen; the first reset
    // then selects the item itself.
    ui->cbImporte->setCurrentIndex(-1);
    ui->cbImporte->setEditText(QStringLiteral("1000"));

    connect(ui->cbOperacion, &QComboBox::currentIndexChanged, this, &TabRealizarRecarga::cbOperacionClick);
    connect(ui->cbImporte, &QComboBox::activated, this, &TabRealizarRecarga::cbImporteSelect);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TabRealizarRecarga::btnAceptarClick);
}

TabRealizarRecarga::~TabRealizarRecarga() = default;

void TabRealizarRecarga::conectar(Sesion& sesion, Cajero& dialogos) {
    sesion_ = &sesion;
    cajero_ = std::make_unique<CajeroPestana>(*ui->meDetalle, dialogos);
}

Cajero& TabRealizarRecarga::cajero() {
    return *cajero_;
}

void TabRealizarRecarga::InicializaFormulario() {
    const QSignalBlocker b1(ui->cbOperacion), b2(ui->cbServicio), b3(ui->cbImporte), b4(ui->edTelefono),
        b5(ui->edDocumento);
    ui->cbOperacion->setCurrentIndex(0);
    ui->cbServicio->setCurrentIndex(0);
    ui->cbImporte->setCurrentIndex(1);
    ui->edTelefono->clear();
    ui->edDocumento->clear();
    // Back on "Recarga" without its handler: its boxes are the ones shown.
    mostrarControlesDe(PedidoRecarga::Recarga);
}

void TabRealizarRecarga::mostrarControlesDe(int operacion) {
    const bool recarga = operacion != PedidoRecarga::Reconsulta && operacion != PedidoRecarga::ConsultaSaldo;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lbTelefono, ui->lbServicio, ui->lbImporte,
                                                      ui->cbServicio, ui->cbImporte, ui->edTelefono})
        w->setVisible(recarga);
    ui->lbDoc->setVisible(!recarga);
    ui->edDocumento->setVisible(!recarga);
}

void TabRealizarRecarga::cbOperacionClick() {
    protegido([&] {
        const int operacion = ui->cbOperacion->currentIndex();
        if (operacion == PedidoRecarga::Reconsulta) {
            ui->lbDoc->setText(QStringLiteral("Nº Comprobante"));
            ui->edDocumento->setEnabled(true);
        } else if (operacion == PedidoRecarga::ConsultaSaldo) {
            ui->lbDoc->setText(QStringLiteral("Saldo"));
            ui->edDocumento->setEnabled(false);
        }
        // The hidden boxes keep what they hold: a balance query still sends it.
        if (operacion == PedidoRecarga::Reconsulta || operacion == PedidoRecarga::ConsultaSaldo)
            ui->edDocumento->clear();
        mostrarControlesDe(operacion);
    });
}

void TabRealizarRecarga::cbImporteSelect(int indice) {
    protegido([&] {
        if (ui->cbImporte->itemText(indice) == QLatin1String("Libre")) ui->cbImporte->clearEditText();
    });
}

void TabRealizarRecarga::btnAceptarClick() {
    protegido([&] {
        // The window keeps painting while the network answers; what the cashier
        // presses meanwhile is dropped, so a second press sells nothing.
        Ocupado ocupado;
        VentaRecarga venta(*sesion_, cajero());
        // The boxes change as the operation goes: emptied first, filled
        // before the print question or the failure message.
        venta.setAlMostrar([this](const ResultadoRecarga& r) { mostrar(r); });
        mostrar(venta.ejecutar(pedido()));
    });
}

PedidoRecarga TabRealizarRecarga::pedido() const {
    PedidoRecarga p;
    p.operacion = ui->cbOperacion->currentIndex();
    // Typed text that matches no carrier selects none.
    p.servicio = ui->cbServicio->findText(ui->cbServicio->currentText(), Qt::MatchExactly);
    p.importe = ui->cbImporte->currentText();
    p.telefono = ui->edTelefono->text();
    p.documento = ui->edDocumento->text();
    return p;
}

void TabRealizarRecarga::mostrar(const ResultadoRecarga& r) {
    const std::pair<QLineEdit*, const QString*> cajas[] = {
        {ui->edNumRecibo, &r.recibo},  {ui->edNumSerie, &r.serie},
        {ui->edFecha, &r.fecha},       {ui->edTelefonoResult, &r.telefono},
        {ui->edSaldoResult, &r.saldo}, {ui->edNumComprobante, &r.comprobante},
        {ui->edEstado, &r.estado},     {ui->edDocumento, &r.documento}};
    if (r.vaciarResultados)
        for (const auto& [caja, valor] : cajas)
            if (caja != ui->edDocumento) caja->clear();
    for (const auto& [caja, valor] : cajas)
        if (!valor->isNull()) caja->setText(*valor);
    if (r.reiniciarFormulario) InicializaFormulario();
}

void TabRealizarRecarga::mostrarRespuesta(const ArbolRespuesta& arbol) {
    mostrarArbol(*ui->TreeView1, arbol);
}
