#pragma once
// Page "Realizar Recarga": the top-up entry and its result. The page turns its
// controls into a PedidoRecarga for the top-up workflow and shows what comes
// back; its detail log is its own.
#include "topup/PedidoRecarga.h"

#include <QWidget>
#include <memory>

class Cajero;
class CajeroPestana;
class Sesion;

namespace Ui {
class TabRealizarRecarga;
}

class TabRealizarRecarga : public QWidget {
    Q_OBJECT
public:
    explicit TabRealizarRecarga(QWidget* parent = nullptr);
    ~TabRealizarRecarga() override;

    // Once, by the window: the session the page's operations run on and the
    // dialogs its cashier speaks through.
    void conectar(Sesion& sesion, Cajero& dialogos);

    // Back to "Recarga", "KOLBI", the second amount ("1000") and empty phone and
    // voucher boxes, without running any change handler.
    void InicializaFormulario();

    PedidoRecarga pedido() const;
    void mostrar(const ResultadoRecarga& resultado);
    // The cashier of this page (its own detail log).
    Cajero& cajero();
    // The last top-up answer, into the hidden tree.
    void mostrarRespuesta(const class ArbolRespuesta& arbol);

public slots:
    // The operation picked: the voucher box for a re-query or the balance,
    // the phone, carrier and amount boxes for a top-up.
    void cbOperacionClick();
    // "Libre" empties the amount box for a typed amount.
    void cbImporteSelect(int indice);
    // "Procesar": one operation, start to end, while the window stays busy.
    void btnAceptarClick();

private:
    void mostrarControlesDe(int operacion);

    std::unique_ptr<Ui::TabRealizarRecarga> ui;
    Sesion* sesion_ = nullptr;
    std::unique_ptr<CajeroPestana> cajero_;
};
