#include "ClienteSoap.h"

#include "common/Errores.h"

void ClienteSoap::setDireccionDescripcion(const QString& url) {
    direccion_ = url;
    descripcion_.reset();
}

const DescripcionServicio& ClienteSoap::descripcion() {
    if (!descripcion_) {
        if (direccion_.trimmed().isEmpty())
            throw ErrorRed(ErrorRed::Tipo::Descripcion, QStringLiteral("No hay dirección de la descripción del servicio"));
        descripcion_ = DescripcionServicio::leer(http_.obtenerDescripcion(direccion_).cuerpo);
    }
    return *descripcion_;
}

RespuestaSoap ClienteSoap::llamar(const QString& operacion, const std::vector<ParametroSoap>& parametros) {
    const DescripcionServicio& d = descripcion();
    const DescripcionServicio::Operacion op = d.operacion(operacion);
    const QString espacio = op.espacioNombres.isEmpty() ? espacioNombres_ : op.espacioNombres;
    const QByteArray peticion = PeticionSoap::construir(operacion, espacio, parametros);
    const HttpTransport::Respuesta r = http_.enviar(d.direccion(), op.accion, peticion);
    if (captura_) captura_(operacion, r.cuerpo);
    return RespuestaSoap::leer(operacion, r.cuerpo);
}
