#pragma once
#include "Falla.h"
#include "NodoXml.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The scripted network: what the data file says plus what happened since
// (top-ups made, bills paid, payments reversed). Each operation takes the
// request's operation element and gives the answer element.
class EstadoRed {
public:
    bool cargar(const QString& ruta, QString* error);
    void reiniciar(); // back to what the data file says

    QString proveedor() const { return proveedor_; }
    bool estricto() const { return estricto_; }

    struct Resultado {
        NodoXml respuesta;          // the answer element, unprefixed
        std::optional<Falla> falla; // a fault the data attaches to this phone or key
    };
    Resultado procesoGeneral(const NodoXml& op, const QString& espacio);
    Resultado consultarServicio(const NodoXml& op, const QString& espacio);
    Resultado pagarServicio(const NodoXml& op, const QString& espacio);
    Resultado reversarServicio(const NodoXml& op, const QString& espacio);
    Resultado reconsultaServicio(const NodoXml& op, const QString& espacio);
    Resultado transaccionesServicio(const NodoXml& op, const QString& espacio);

    // Numeric outputs of an operation: the default targets of the "no-numerico" fault.
    static QStringList salidasNumericas(const QString& operacion);

private:
    struct Item {
        QString nombre, valor, tipo, etiqueta, formato;
    };
    struct Recibo {
        QString llavePago, numero, monto;
        QList<Item> adicional, adicionalPago;
        bool pagado = false;
    };
    struct Factura {
        QString servicio, tipoLlave, llave, nombre, identificacion, comision, moneda;
        QList<Item> infoAdicional;
        QString errorCodigo, errorDes;
        std::optional<Falla> falla;
        QList<Recibo> recibos;
    };
    struct Pago {
        QString referencia, servicio, tipoLlave, llave, llavePago, monto, moneda, comision, fecha;
        QList<Item> adicional;
        bool reversado = false;
        int factura = -1, recibo = -1; // the bill it paid, when known
    };
    struct Recarga {
        QString servicio, telefono, monto, vendedor, documento, fecha, transProveedor, recibo, serie,
            comision;
        std::optional<int> estado, estadoReconsulta;
    };

    bool credencialesValidas(const NodoXml* seguridad) const;
    std::optional<Falla> fallaDe(const QJsonValue& v, const QString& operacion) const;
    std::optional<Falla> fallaDe(const std::optional<Falla>& f, const QString& operacion) const;
    int buscarFactura(const QString& servicio, const QString& tipoLlave, const QString& llave) const;
    Pago* buscarPago(const QString& referencia);
    static QList<Item> items(const QJsonValue& v);
    static NodoXml nodoItems(const QString& nombre, const QList<Item>& items);

    QJsonObject datos_;
    QString proveedor_;
    bool estricto_ = true;
    std::optional<QJsonObject> credenciales_;
    qint64 saldo_ = 0;      // in ten-thousandths, like the module's money
    qint64 comisionBp_ = 0; // commission percentage in hundredths of a percent
    std::optional<int> estadoPorDefecto_;
    QJsonObject telefonos_;
    QHash<QString, Recarga> recargas_; // by voucher number
    qint64 siguienteRecibo_ = 0;
    QList<Factura> facturas_;
    QList<Pago> pagos_;
    qint64 siguienteReferencia_ = 0;
};
