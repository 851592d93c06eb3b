#include "TabRealizarRecarga.h"

#include "CajeroPestana.h"
#include "Logo.h"
#include "VistaArbol.h"

#include <QSignalBlocker>

TabRealizarRecarga::TabRealizarRecarga(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    ui.imgLogo->setPixmap(logoRedIxo(80));
    ui.cbOperacion->setCurrentIndex(0);
    ui.cbServicio->setCurrentIndex(0);
    // At start the amount box reads "1000" with no item chosen; the first reset
    // then selects the item itself.
    ui.cbImporte->setCurrentIndex(-1);
    ui.cbImporte->setEditText(QStringLiteral("1000"));
}

TabRealizarRecarga::~TabRealizarRecarga() = default;

void TabRealizarRecarga::conectar(Sesion& sesion, Cajero& dialogos) {
    sesion_ = &sesion;
    cajero_ = std::make_unique<CajeroPestana>(*ui.meDetalle, dialogos);
}

Cajero& TabRealizarRecarga::cajero() {
    return *cajero_;
}

void TabRealizarRecarga::InicializaFormulario() {
    const QSignalBlocker b1(ui.cbOperacion), b2(ui.cbServicio), b3(ui.cbImporte), b4(ui.edTelefono),
        b5(ui.edDocumento);
    ui.cbOperacion->setCurrentIndex(0);
    ui.cbServicio->setCurrentIndex(0);
    ui.cbImporte->setCurrentIndex(1);
    ui.edTelefono->clear();
    ui.edDocumento->clear();
}

PedidoRecarga TabRealizarRecarga::pedido() const {
    PedidoRecarga p;
    p.operacion = ui.cbOperacion->currentIndex();
    // Typed text that matches no carrier selects none.
    p.servicio = ui.cbServicio->findText(ui.cbServicio->currentText(), Qt::MatchExactly);
    p.importe = ui.cbImporte->currentText();
    p.telefono = ui.edTelefono->text();
    p.documento = ui.edDocumento->text();
    return p;
}

void TabRealizarRecarga::mostrar(const ResultadoRecarga& r) {
    const std::pair<QLineEdit*, const QString*> cajas[] = {
        {ui.edNumRecibo, &r.recibo},  {ui.edNumSerie, &r.serie},
        {ui.edFecha, &r.fecha},       {ui.edTelefonoResult, &r.telefono},
        {ui.edSaldoResult, &r.saldo}, {ui.edNumComprobante, &r.comprobante},
        {ui.edEstado, &r.estado},     {ui.edDocumento, &r.documento}};
    for (const auto& [caja, valor] : cajas)
        if (!valor->isNull()) caja->setText(*valor);
    if (r.reiniciarFormulario) InicializaFormulario();
}

void TabRealizarRecarga::mostrarRespuesta(const ArbolRespuesta& arbol) {
    mostrarArbol(*ui.TreeView1, arbol);
}
