#pragma once
// Page "Realizar Recarga": the top-up entry and its result. The controls are
// public so the window and the top-up workflow reach them by their own names.
#include "ui_TabRealizarRecarga.h"

#include <QWidget>

class TabRealizarRecarga : public QWidget {
    Q_OBJECT
public:
    explicit TabRealizarRecarga(QWidget* parent = nullptr);

    // Back to "Recarga", "KOLBI", the second amount ("1000") and empty phone and
    // voucher boxes, without running any change handler.
    void InicializaFormulario();

    Ui::TabRealizarRecarga ui;
};
