#pragma once
#include "DatosRed.h"
#include "ResultadoOperacion.h"

#include <QList>
#include <QStringList>

// The public-services service: the bills pending for each key, the payments
// made and reversed, and the answers about them (query, payment, reversal,
// re-query and the day's list of payments).
class EstadoServicios {
public:
    explicit EstadoServicios(const DatosRed& datos) : datos_(datos) {}
    void reiniciar(); // back to what the data file says

    ResultadoOperacion consultarServicio(const NodoXml& op, const QString& espacio);
    ResultadoOperacion pagarServicio(const NodoXml& op, const QString& espacio);
    ResultadoOperacion reversarServicio(const NodoXml& op, const QString& espacio);
    ResultadoOperacion reconsultaServicio(const NodoXml& op, const QString& espacio);
    ResultadoOperacion transaccionesServicio(const NodoXml& op, const QString& espacio);

    static QStringList salidasNumericas(const QString& operacion);

private:
    using Item = DatosRed::Item;
    using Recibo = DatosRed::Recibo;
    using Factura = DatosRed::Factura;
    using Pago = DatosRed::Pago;

    int buscarFactura(const QString& servicio, const QString& tipoLlave, const QString& llave) const;
    Pago* buscarPago(const QString& referencia);

    const DatosRed& datos_;
    QList<Factura> facturas_;
    QList<Pago> pagos_;
    qint64 siguienteReferencia_ = 0;
};
