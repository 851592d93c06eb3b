#pragma once
// Page "Recargas Realizadas": the top-up history, a grid over TTransacciones with
// its filters.
#include "ui_TabRecargasRealizadas.h"

#include <QWidget>

class QAction;
class ModeloConjunto;
class TRDatos;

class TabRecargasRealizadas : public QWidget {
    Q_OBJECT
public:
    explicit TabRecargasRealizadas(QWidget* parent = nullptr);

    void conectarDatos(TRDatos& datos);

    Ui::TabRecargasRealizadas ui;
    QAction* accReimprimirTicket = nullptr; // the grid's context menu entry
    ModeloConjunto* modelo = nullptr;
};
