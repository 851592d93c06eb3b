#pragma once
// Page "Cobro de Servicios": the bill query, payment, reversal and re-query
// entry, the customer panel and the list of receipts found (TFiltraServicios).
// The page turns its controls into a PedidoCobro for the bill workflows; its
// detail log is its own.
#include "billpay/PedidoCobro.h"
#include "ui_TabCobroServicios.h"

#include <QWidget>
#include <memory>

class ArbolRespuesta;
class Cajero;
class CajeroPestana;
class ModeloConjunto;
class Sesion;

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
    Cajero& cajero();
    // The last bill answer, into the hidden tree.
    void mostrarRespuesta(const ArbolRespuesta& arbol);

    // Enter in the key box moves on to "Procesar" (it does not press it).
    bool edLlaveCSKeyDown(int tecla);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Ui::TabCobroServicios ui;
    ModeloConjunto* modelo_ = nullptr;
    Sesion* sesion_ = nullptr;
    std::unique_ptr<CajeroPestana> cajero_;
};
