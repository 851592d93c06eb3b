#pragma once
// What the report tests share: a PDF read back as text and as page facts, and
// a session over a throwaway database with a fixed clock.
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "common/Reloj.h"
#include "data/Terminal.h"
#include "sesion/Sesion.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

// The text of a PDF in the order it was drawn (pdftotext -raw): each text
// box's lines together, the boxes of one row on one line; pages separated by
// form feeds.
QString textoPdf(const QString& ruta);
struct InfoPdf {
    int paginas = 0;
    QSizeF tamano; // of the first page, in points
};
InfoPdf infoPdf(const QString& ruta);
// Each word pdftotext finds, with its box in points from the page's top-left
// corner (pdftotext -bbox).
struct PalabraPdf {
    int pagina = 0; // from 0
    QRectF caja;
    QString texto;
};
std::vector<PalabraPdf> palabrasPdf(const QString& ruta);
// The text with runs of blanks made one blank, for phrases that span columns.
QString simplificado(const QString& texto);

// PathReportes for the life of the object, restored afterwards.
class VariableEntorno {
public:
    VariableEntorno(const char* nombre, const QByteArray& valor);
    ~VariableEntorno();

private:
    const char* nombre_;
    QByteArray anterior_;
    bool habia_;
};

// The data module on a fresh demo-shop database, a terminal for "ana", the
// clock at 12/12/2026 10:30 and the session over them.
struct SesionReporte {
    explicit SesionReporte(const QString& arreglo = {});
    BaseDePrueba base;
    std::unique_ptr<ModuloDePrueba> modulo;
    Terminal terminal;
    RelojFijo reloj{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
    std::unique_ptr<Sesion> sesion;

    TRDatos& datos() { return modulo->d; }
    CajeroGuionado& cajero() { return modulo->cajero; }
};
