#pragma once
// Painting a laid-out report: onto a printer (the preview's, or a real one) or
// into a PDF file. The painter works in the designer's pixels (96 to the
// inch) from the paper's top-left corner, whatever the device's resolution.
// A text is drawn in the lines MedidorTexto gives it: what does not fit its
// box ends in "…", never past the box's border.
#include "MaquetaReporte.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <map>

class QPagedPaintDevice;
class QPainter;

class PintorReporte {
public:
    explicit PintorReporte(const MaquetaReporte& maqueta);

    // Page i on a painter already set to the designer's pixels.
    void pintar(QPainter& painter, int pagina) const;

    // Every page on the device, one device page each. `fijarPapel`: each page
    // gets its template's paper (a PDF); false keeps what the device has (a
    // printer whose paper the cashier chose in the preview).
    void imprimir(QPagedPaintDevice& dispositivo, bool fijarPapel = true) const;

    // Pictures whose bytes are not an image Qt can read, one line each.
    const QStringList& avisos() const { return avisos_; }

private:
    const MaquetaReporte& maqueta_;
    std::map<const ObjetoImagen*, QImage> imagenes_;
    QStringList avisos_;
};

// Writes the report as a PDF. Throws ErrorRedIxo when the file cannot be written.
void exportarPdf(const MaquetaReporte& maqueta, const QString& ruta);
