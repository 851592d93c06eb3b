#pragma once
// Shows a prepared report. The window's presenter is the print preview
// (src/reports); tests and benchmarks write the pages to a PDF instead.
class Reporte;

class PresentadorReporte {
public:
    virtual ~PresentadorReporte() = default;
    virtual void mostrar(const Reporte& reporte) = 0;
};
