#pragma once
// The services history grid's model: a data-set model whose titles take their
// column's alignment, and whose fetches never let an error escape into the
// view. TServicios's display columns can fail to convert (a MONTO that is not
// an amount); the row still arrives, and the error is reported once the view
// has finished fetching.
#include "ModeloConjunto.h"

class ModeloHistorialServicios : public ModeloConjunto {
    Q_OBJECT
public:
    using ModeloConjunto::ModeloConjunto;

    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    void fetchMore(const QModelIndex& padre) override;
};
