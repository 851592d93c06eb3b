#include "TabRealizarRecarga.h"

#include "Logo.h"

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

void TabRealizarRecarga::InicializaFormulario() {
    const QSignalBlocker b1(ui.cbOperacion), b2(ui.cbServicio), b3(ui.cbImporte), b4(ui.edTelefono),
        b5(ui.edDocumento);
    ui.cbOperacion->setCurrentIndex(0);
    ui.cbServicio->setCurrentIndex(0);
    ui.cbImporte->setCurrentIndex(1);
    ui.edTelefono->clear();
    ui.edDocumento->clear();
}
