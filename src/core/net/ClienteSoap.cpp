#include "ClienteSoap.h"

#include "common/Errores.h"

void ClienteSoap::setDireccionDescripcion(const QString& url) {
    direccion_ = url;
    descripcion_.reset();
}

const DescripcionServicio& ClienteSoap::descripcion() {
    if (!descripcion_) {
        if (direccion_.trimmed().isEmpty())
            throw ErrorRed(ErrorRed::Tipo::Descripcion,
                           QStringLiteral("No hay dirección de la descripción del servicio"));
        descripcion_ = DescripcionServicio::leer(http_.obtenerDescripcion(direccion_).cuerpo);
    }
    return *descripcion_;
}

// The interface's namespace is the network provider's web address followed by
// the interface's own path. The provider's address is whatever its description
// says: a targetNamespace that ends in our path is taken as it stands; anything
// else leaves the address the module was built with.
QString ClienteSoap::espacioDeLaInterfaz(const DescripcionServicio& d) const {
    const qsizetype corte =
        espacioNombres_.indexOf(QLatin1Char('/'), espacioNombres_.indexOf(QLatin1String("//")) + 2);
    const QString ruta = corte < 0 ? QString() : espacioNombres_.mid(corte);
    if (!ruta.isEmpty() && d.espacioDestino().endsWith(ruta) && d.espacioDestino().size() > ruta.size())
        return d.espacioDestino();
    return espacioNombres_;
}

RespuestaSoap ClienteSoap::llamar(const QString& operacion, const std::vector<ParametroSoap>& parametros) {
    const DescripcionServicio& d = descripcion();
    const DescripcionServicio::Operacion op = d.operacion(operacion);
    const QString espacio = op.espacioNombres.isEmpty() ? espacioDeLaInterfaz(d) : op.espacioNombres;
    const QByteArray peticion = PeticionSoap::construir(operacion, espacio, parametros);
    const HttpTransport::Respuesta r = http_.enviar(d.direccion(), op.accion, peticion);
    if (captura_) captura_(operacion, r.cuerpo);
    return RespuestaSoap::leer(operacion, r.cuerpo);
}
