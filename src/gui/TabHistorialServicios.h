#pragma once
// Page "Historial de Servicios": the bill-operation history, a grid over
// TServicios with its filters, and the reprint of a payment's receipt.
#include "ui_TabHistorialServicios.h"

#include <QWidget>

class Cajero;
class ModeloConjunto;
class QAction;
class QDate;
class Sesion;

class TabHistorialServicios : public QWidget {
    Q_OBJECT
public:
    explicit TabHistorialServicios(QWidget* parent = nullptr);

    void conectar(Sesion& sesion, Cajero& dialogos);

    // The creation step: the history starts with the operations of `hoy`.
    void prepararFechas(const QDate& hoy);

    QAction* accionReimprimir() const { return accReimprimeTicket_; }

public slots:
    void btnReimprimeTicketClick();

private:
    Ui::TabHistorialServicios ui;
    QAction* accReimprimeTicket_ = nullptr; // the grid's context menu entry
    ModeloConjunto* modelo_ = nullptr;
    Sesion* sesion_ = nullptr;
    Cajero* dialogos_ = nullptr;
};
