#pragma once
// Page "Recargas Realizadas": the top-up history, a grid over TTransacciones with
// its filters, and the reprint of a top-up's ticket.
#include "ui_TabRecargasRealizadas.h"

#include <QWidget>

class Cajero;
class ModeloConjunto;
class QAction;
class QDate;
class Sesion;

class TabRecargasRealizadas : public QWidget {
    Q_OBJECT
public:
    explicit TabRecargasRealizadas(QWidget* parent = nullptr);

    void conectar(Sesion& sesion, Cajero& dialogos);

    // The creation step: the history starts with the operations of `hoy`.
    // Setting the pickers counts as the cashier's change.
    void prepararFechas(const QDate& hoy);
    // The page came to the front: the history is read again.
    void consultar();

    QAction* accionReimprimir() const { return accReimprimirTicket_; }

public slots:
    void btnReimprimirTicketClick();

private:
    Ui::TabRecargasRealizadas ui;
    QAction* accReimprimirTicket_ = nullptr; // the grid's context menu entry
    ModeloConjunto* modelo_ = nullptr;
    Sesion* sesion_ = nullptr;
    Cajero* dialogos_ = nullptr;
};
