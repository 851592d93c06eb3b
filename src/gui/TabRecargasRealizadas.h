#pragma once
// Page "Recargas Realizadas": the top-up history, a grid over TTransacciones with
// its filters, and the reprint of a top-up's ticket.
#include "topup/HistorialRecargas.h"

#include <QWidget>
#include <memory>

class Cajero;
class ModeloConjunto;
class QAction;
class QDate;
class Sesion;

namespace Ui {
class TabRecargasRealizadas;
}

class TabRecargasRealizadas : public QWidget {
    Q_OBJECT
public:
    explicit TabRecargasRealizadas(QWidget* parent = nullptr);
    ~TabRecargasRealizadas() override;

    void conectar(Sesion& sesion, Cajero& dialogos);

    // The creation step: the history starts with the operations of `hoy`.
    // Setting the pickers counts as the cashier's change.
    void prepararFechas(const QDate& hoy);
    // The page came to the front: every stored top-up, whatever the filters say.
    void consultar() { btLimpiarClick(); }

    // The filter controls as they read now.
    FiltroRecargas filtro() const;
    // Re-queries the history with the filter controls (the report runs it too).
    void Filtrar();

    QAction* accionReimprimir() const { return accReimprimirTicket_; }

public slots:
    void btnReimprimirTicketClick();
    // "Emitir Reporte": the top-ups of the filter as it reads now.
    void btnReporteClick();
    // "Limpiar Filtros": every stored top-up; the controls keep their values
    // until the next change applies them again.
    void btLimpiarClick();
    void dtpDesdeChange();
    // A "Hasta" before "Desde" jumps to today.
    void dtpHastaChange();
    void edBuscarTelefonoChange();
    void edBuscarComprobanteChange();
    void cbTransaccionClick();

private:
    std::unique_ptr<Ui::TabRecargasRealizadas> ui;
    QAction* accReimprimirTicket_ = nullptr; // the grid's context menu entry
    ModeloConjunto* modelo_ = nullptr;
    Sesion* sesion_ = nullptr;
    Cajero* dialogos_ = nullptr;
};
