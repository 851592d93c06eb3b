#pragma once
// A presenter that writes each report it is given to a PDF file instead of
// showing it: for tests, benchmarks and anything without a screen.
#include "report/PresentadorReporte.h"

#include <QString>

class PresentadorPdf : public PresentadorReporte {
public:
    explicit PresentadorPdf(QString ruta) : ruta_(std::move(ruta)) {}
    void mostrar(const Reporte& reporte) override;

    const QString& ruta() const { return ruta_; }
    int veces() const { return veces_; }     // reports written so far
    int paginas() const { return paginas_; } // pages of the last one

private:
    QString ruta_;
    int veces_ = 0;
    int paginas_ = 0;
};
