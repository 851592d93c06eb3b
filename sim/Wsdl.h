#pragma once
#include <QHash>
#include <QList>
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

// The schema of a description, as the strict checks read it: the same tables
// the WSDL text is written from, so what is published is what is enforced.
struct ElementoEsquema {
    QString nombre;
    QString tipo;           // "xs:string", or a complex type of the target namespace
    bool calificado = true; // in the target namespace; false: in no namespace
    bool anulable = false;  // may come as xsi:nil="true"
};

// One place of a sequence: one element, or the alternatives of a choice.
struct Particula {
    QList<ElementoEsquema> opciones;
    int minimo = 1;
    int maximo = 1; // -1: unbounded
};
using Secuencia = QList<Particula>;

struct EsquemaServicio {
    QString espacioNombres;
    QHash<QString, Secuencia> tipos;    // complex types by name
    QHash<QString, Secuencia> entradas; // content of each operation's request element
};

EsquemaServicio esquema(const ServicioSoap& s);

enum class VarianteWsdl { Normal, DosServicios, DosPuertos, SinDireccion, SinAccion };

// The service description, its SOAP address pointing back at `base`
// ("http://127.0.0.1:PORT").
QString wsdl(const ServicioSoap& s, const QString& base, VarianteWsdl v = VarianteWsdl::Normal);
