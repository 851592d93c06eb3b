#pragma once
// "Cierre del Día": the end-of-day reconciliation of a day (today unless the
// cashier picks another), its differences with what to do for each, the day's
// totals to compare with the drawer, and the same as a printable document.
// Opened from the window's button of that name.
#include "conciliacion/ConciliacionDia.h"

#include <QDialog>

#include <optional>

class Cajero;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class Sesion;

class DialogoCierreDia : public QDialog {
    Q_OBJECT
public:
    DialogoCierreDia(Sesion& sesion, Cajero& dialogos, QWidget* parent = nullptr);

    // The tables as they read now (for the window's tests).
    QTableWidget* tablaDiferencias() const { return diferencias_; }
    QTableWidget* tablaTotales() const { return totales_; }

public slots:
    // "Conciliar": runs the reconciliation of the picked day.
    void btnConciliarClick();
    // "Imprimir": the last result as a document in the print preview.
    void btnImprimirClick();

private:
    void mostrar(const ConciliacionDelDia& c);

    QDateEdit* dia_ = nullptr;
    QPushButton* conciliar_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    QLabel* estado_ = nullptr;
    QTableWidget* diferencias_ = nullptr;
    QTableWidget* totales_ = nullptr;
    std::optional<ConciliacionDelDia> ultima_;
    Sesion& sesion_;
    Cajero& dialogos_;
};
