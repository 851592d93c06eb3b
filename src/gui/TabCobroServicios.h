#pragma once
// Page "Cobro de Servicios": the bill query, payment, reversal and re-query
// entry, the customer panel and the list of receipts found (TFiltraServicios).
#include "ui_TabCobroServicios.h"

#include <QWidget>

class ModeloConjunto;
class TRDatos;

class TabCobroServicios : public QWidget {
    Q_OBJECT
public:
    explicit TabCobroServicios(QWidget* parent = nullptr);

    void conectarDatos(TRDatos& datos);

    Ui::TabCobroServicios ui;
    ModeloConjunto* modelo = nullptr;

    // Enter in the key box moves on to "Procesar" (it does not press it).
    bool edLlaveCSKeyDown(int tecla);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
