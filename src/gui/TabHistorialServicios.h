#pragma once
// Page "Historial de Servicios": the bill-operation history, a grid over
// TServicios with its filters.
#include "ui_TabHistorialServicios.h"

#include <QWidget>

class QAction;
class ModeloConjunto;
class TRDatos;

class TabHistorialServicios : public QWidget {
    Q_OBJECT
public:
    explicit TabHistorialServicios(QWidget* parent = nullptr);

    void conectarDatos(TRDatos& datos);

    Ui::TabHistorialServicios ui;
    QAction* accReimprimeTicket = nullptr; // the grid's context menu entry
    ModeloConjunto* modelo = nullptr;
};
