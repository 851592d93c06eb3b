#pragma once
// The window's presenter: Qt's print preview (print, page setup, zoom, page
// navigation) with one more button that saves the report as a PDF.
#include "report/PresentadorReporte.h"

class QWidget;

class VistaPreviaReporte : public PresentadorReporte {
public:
    explicit VistaPreviaReporte(QWidget* padre = nullptr) : padre_(padre) {}
    // Modal: returns when the cashier closes the preview.
    void mostrar(const Reporte& reporte) override;

private:
    QWidget* padre_;
};
