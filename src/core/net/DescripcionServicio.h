#pragma once
// What the client takes from a service description (WSDL): the only service's
// only port, its SOAP address, and per operation of that port's binding the
// soapAction and the namespace its input body asks for.
#include <QByteArrayView>
#include <QHash>
#include <QString>

class DescripcionServicio {
public:
    struct Operacion {
        QString accion;         // empty when the binding gives none
        QString espacioNombres; // the input body's namespace; empty: the interface's own
    };

    // Raises ErrorRed (Descripcion, NoEnviada) unless the document is a WSDL
    // with exactly one service holding exactly one port with a SOAP address.
    static DescripcionServicio leer(QByteArrayView wsdl);

    const QString& servicio() const { return servicio_; }
    const QString& puerto() const { return puerto_; }
    const QString& direccion() const { return direccion_; }
    // The document's targetNamespace (empty when it has none).
    const QString& espacioDestino() const { return espacioDestino_; }
    // An operation the binding does not list gets an empty action and no override.
    Operacion operacion(const QString& nombre) const { return operaciones_.value(nombre); }

private:
    QString servicio_;
    QString puerto_;
    QString direccion_;
    QString espacioDestino_;
    QHash<QString, Operacion> operaciones_;
};
