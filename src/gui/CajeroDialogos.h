#pragma once
// The cashier in front of the screen: every message and question is a
// QMessageBox with standard buttons, modal for the whole application (the
// window's messages are task-modal and never hide behind it).
#include "common/Cajero.h"

#include <QMessageBox>

class CajeroDialogos : public Cajero {
public:
    void aviso(Icono icono, const QString& titulo, const QString& texto) override;
    bool pregunta(const QString& titulo, const QString& texto) override;
    // There is no log without a window; the window keeps its own.
    void detalle(const QString&) override {}
    void limpiarDetalle() override {}
    void aspectoDetalle(Aspecto) override {}

    static QMessageBox::Icon icono(Icono icono);
};
