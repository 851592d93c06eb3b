#pragma once
// Page "Historial de Servicios": the bill-operation history, a grid over
// TServicios with its filters, the reprint of a payment's receipt and the
// report of the listed operations.

#include "billpay/HistorialServicios.h"

#include <QWidget>
#include <memory>

class Cajero;
class ModeloHistorialServicios;
class QAction;
class QDate;
class Sesion;

namespace Ui {
class TabHistorialServicios;
}

class TabHistorialServicios : public QWidget {
    Q_OBJECT
public:
    explicit TabHistorialServicios(QWidget* parent = nullptr);
    ~TabHistorialServicios() override;

    void conectar(Sesion& sesion, Cajero& dialogos);

    // The creation step: the history starts with the operations of `hoy`
    // (one query, as a change of the pickers would make).
    void prepararFechas(const QDate& hoy);

    QAction* accionReimprimir() const { return accReimprimeTicket_; }
    // The filter controls as the query takes them.
    FiltroServicios filtro() const;

public slots:
    void FiltrarCS();
    void dtpDesdeCSChange();
    void dtpHastaCSChange();
    void edFiltraLlaveCSChange();
    void edFiltraNombreCSChange();
    void cmbFiltraServiciosCSChange();
    void btnLimpiaFiltroCSClick();
    void btnReporteCSClick();
    void btnReimprimeTicketClick();

private:
    std::unique_ptr<Ui::TabHistorialServicios> ui;
    QAction* accReimprimeTicket_ = nullptr; // the grid's context menu entry
    ModeloHistorialServicios* modelo_ = nullptr;
    Sesion* sesion_ = nullptr;
    Cajero* dialogos_ = nullptr;
};
