#pragma once
#include "EstadoRed.h"
#include "Falla.h"
#include "PeticionHttp.h"
#include "Wsdl.h"

#include <QJsonArray>
#include <QTextStream>

// Routes every HTTP request: the two service descriptions, the two SOAP
// endpoints and the control endpoints; applies the queued faults and keeps
// the request log.
class Simulador {
public:
    Simulador(EstadoRed& estado, QTextStream& log);
    void fijarPuerto(quint16 puerto);
    RespuestaHttp atender(const PeticionHttp& p);

private:
    struct Atencion {
        QString operacion;
        QString falla;
    };
    RespuestaHttp control(const PeticionHttp& p, const QString& ruta, const QString& consulta);
    RespuestaHttp descripcion(const ServicioSoap& s, Atencion& at);
    RespuestaHttp soap(const ServicioSoap& s, const PeticionHttp& p, Atencion& at);
    std::optional<Falla> tomarFalla(const QString& servicio, const QString& operacion);
    RespuestaHttp aplicar(const Falla& f, NodoXml respuesta, const QString& operacion, Atencion& at);
    void registrar(const PeticionHttp& p, const RespuestaHttp& r, const Atencion& at);

    EstadoRed& estado_;
    QTextStream& log_;
    QString base_;
    QList<Falla> fallas_;
    QJsonArray registro_;
    int numero_ = 0;
};
