#pragma once
// Page "Cobro de Servicios": the bill query, payment, reversal and re-query
// entry, the customer panel and the list of receipts found (TFiltraServicios).
// The page turns its controls into a PedidoCobro for the bill workflows
// (src/core/billpay), shows the state they give back and keeps it for the
// next step; its detail log is its own.
#include "billpay/PedidoCobro.h"

#include <QModelIndex>
#include <QWidget>
#include <memory>

class ArbolRespuesta;
class Cajero;
class CajeroPestana;
class ModeloRecibos;
class Sesion;

namespace Ui {
class TabCobroServicios;
}

class TabCobroServicios : public QWidget {
    Q_OBJECT
public:
    explicit TabCobroServicios(QWidget* parent = nullptr);
    ~TabCobroServicios() override;

    void conectar(Sesion& sesion, Cajero& dialogos);

    // The window is shown: the first service without its change handler, and
    // an empty receipt list until the first query.
    void alMostrar();

    PedidoCobro pedido() const;
    const EstadoCobro& estado() const { return estado_; }
    void mostrar(const ResultadoCobro& resultado);
    Cajero& cajero();
    // The last bill answer, into the hidden tree.
    void mostrarRespuesta(const ArbolRespuesta& arbol);

    // Enter in the key box moves on to "Procesar" (it does not press it).
    bool edLlaveCSKeyDown(int tecla);

public slots:
    void cmbServicioCSChange();
    void cmbTipoLlaveCSChange();
    void cmbOperacionCSChange();
    void btnProcesarCSClick();
    void GFiltraServiciosCellClick(const QModelIndex& celda);
    void btnPagaTransaccionClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Selector 1: back to "Consulta", "ICE Telefonía", "Teléfono" and an empty
    // key, without running the change handlers but the service's own reaction.
    void LimpiaPestanaCobroServicios1();
    void mostrarEstado();

    std::unique_ptr<Ui::TabCobroServicios> ui;
    ModeloRecibos* modelo_ = nullptr;
    Sesion* sesion_ = nullptr;
    std::unique_ptr<CajeroPestana> cajero_;
    EstadoCobro estado_;
};
