#include "ModeloHistorialServicios.h"

#include "ReporteErrores.h"

#include <QTimer>
#include <exception>

QVariant ModeloHistorialServicios::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion == Qt::Horizontal && rol == Qt::TextAlignmentRole && seccion >= 0 &&
        seccion < columnas().size())
        return QVariant::fromValue((columnas()[seccion].alineacion & Qt::AlignHorizontal_Mask) |
                                   Qt::AlignVCenter);
    return ModeloConjunto::headerData(seccion, orientacion, rol);
}

void ModeloHistorialServicios::fetchMore(const QModelIndex& padre) {
    try {
        ModeloConjunto::fetchMore(padre);
    } catch (...) {
        // Not from inside the view's own code: a message box there would run
        // an event loop in the middle of its layout.
        QTimer::singleShot(0, this, [error = std::current_exception()] {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                ReporteErrores::reportarActual();
            }
        });
    }
}
