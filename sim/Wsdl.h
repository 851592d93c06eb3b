#pragma once
#include <QString>
#include <QStringList>

// Which of the two services, and what a client needs to know to call it.
struct ServicioSoap {
    QString ruta;           // "/recargas" or "/servicios"
    QString interfaz;       // port type name
    QString servicio;       // WSDL service name
    QString puerto;         // WSDL port name
    QString espacioNombres; // target namespace
    QStringList operaciones;

    QString accion(const QString& operacion) const {
        return QStringLiteral("urn:%1#%2").arg(interfaz, operacion);
    }
};

ServicioSoap servicioRecargas(const QString& proveedor);
ServicioSoap servicioPublicos(const QString& proveedor);

enum class VarianteWsdl { Normal, DosServicios, DosPuertos, SinDireccion, SinAccion };

// The service description, its SOAP address pointing back at `base`
// ("http://127.0.0.1:PORT").
QString wsdl(const ServicioSoap& s, const QString& base, VarianteWsdl v = VarianteWsdl::Normal);
