#pragma once
#include "Falla.h"
#include "NodoXml.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The data file that scripts the network, read into the records the two
// services keep, and what both services share: the network's clock, the
// credentials check, items and the faults the file attaches to a phone or key.
// Each reading starts from the file again, so a reset meets it as at start.
class DatosRed {
public:
    static constexpr qint64 Escala = 10000; // money in ten-thousandths, like the module's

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
    // What a top-up to one phone meets; a text left unset keeps the network's own.
    struct Telefono {
        std::optional<int> estado, estadoReconsulta;
        std::optional<QString> errorCodigo, errorDes, detalle;
        std::optional<Falla> falla;
    };

    bool cargar(const QString& ruta, QString* error);

    QString proveedor() const { return proveedor_; }
    bool estricto() const { return estricto_; }
    bool credencialesValidas(const NodoXml* seguridad) const;

    qint64 saldoInicial() const;
    qint64 comisionBp() const; // commission percentage in hundredths of a percent
    Telefono telefono(const QString& numero) const;
    QHash<QString, Recarga> comprobantesPrevios() const; // by voucher number
    QList<Factura> facturas() const;
    QList<Pago> pagos() const;
    qint64 referenciaInicial() const;

    static QString hoy();   // dd/MM/yyyy
    static QString ahora(); // dd/MM/yyyy HH:mm:ss
    static std::optional<qint64> leerMonto(const QString& texto);
    static NodoXml nodoItems(const QString& nombre, const QList<Item>& items);
    static NodoXml respuesta(const QString& operacion, const QString& espacio);
    static std::optional<Falla> fallaPara(const std::optional<Falla>& f, const QString& operacion);

private:
    static QDateTime momento();
    QJsonObject recargas() const;

    QJsonObject datos_;
    QString proveedor_;
    bool estricto_ = true;
    std::optional<QJsonObject> credenciales_;
};
