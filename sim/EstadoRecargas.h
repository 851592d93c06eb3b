#pragma once
#include "DatosRed.h"
#include "ResultadoOperacion.h"

#include <QHash>
#include <QStringList>

// The top-up service (ProcesoGeneral): top-ups sold, re-queries of a voucher
// and the balance, which goes down with every top-up approved.
class EstadoRecargas {
public:
    explicit EstadoRecargas(const DatosRed& datos) : datos_(datos) {}
    void reiniciar(); // back to what the data file says

    ResultadoOperacion procesoGeneral(const NodoXml& op, const QString& espacio);

    static QStringList salidasNumericas();

private:
    using Recarga = DatosRed::Recarga;

    const DatosRed& datos_;
    qint64 saldo_ = 0;                 // in ten-thousandths
    QHash<QString, Recarga> recargas_; // by voucher number
    qint64 siguienteRecibo_ = 0;
};
