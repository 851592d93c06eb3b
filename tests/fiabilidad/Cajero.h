#pragma once
// A cashier who answers yes to every question and keeps every message: the
// fault matrix drives the operations without a script of what each fault says.
#include "common/Cajero.h"

#include <QString>
#include <QStringList>

class CajeroTolerante : public Cajero {
public:
    void aviso(Icono, const QString& titulo, const QString& texto) override {
        avisos << titulo + QStringLiteral(": ") + texto;
    }
    bool pregunta(const QString&, const QString&) override { return true; }
    void detalle(const QString& linea) override { lineas << linea; }
    void limpiarDetalle() override { lineas.clear(); }
    void aspectoDetalle(Aspecto) override {}

    QStringList avisos;
    QStringList lineas;
};
