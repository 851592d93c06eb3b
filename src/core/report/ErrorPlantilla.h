#pragma once
// A report template that cannot be used: not well-formed, not a report, or
// asking for something the engine does not do. The text names the file.
#include "common/Errores.h"

class ErrorPlantilla : public ErrorRedIxo {
public:
    ErrorPlantilla(QString archivo, const QString& razon)
        : ErrorRedIxo(
              QStringLiteral("La plantilla de reporte \"%1\" no se puede usar: %2").arg(archivo, razon)),
          archivo_(std::move(archivo)), razon_(razon) {}
    const QString& archivo() const noexcept { return archivo_; }
    const QString& razon() const noexcept { return razon_; }

private:
    QString archivo_;
    QString razon_;
};
