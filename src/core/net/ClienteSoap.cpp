#include "ClienteSoap.h"

#include "common/Errores.h"

#include <QUrl>

namespace {

bool esHttps(const QString& url) {
    return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

QString anfitrion(const QString& url) {
    return QUrl(url).host().toLower();
}

// The service address decides where the credentials go. A description that
// came over https must not send them in clear; one whose server we could not
// vouch for may have been forged, so its address must stay on the host it
// came from (the request there checks the issuer again and fails if forged).
// The asked-for host counts too: an unverified redirect proves nothing either.
void comprobarDireccion(const QString& pedida, const HttpTransport::Respuesta& r, const QString& direccion) {
    const QString servida = r.urlEfectiva.isEmpty() ? pedida.trimmed() : r.urlEfectiva;
    if ((esHttps(pedida.trimmed()) || esHttps(servida)) && !esHttps(direccion))
        throw ErrorRed(ErrorRed::Tipo::Descripcion,
                       QStringLiteral("La descripción del servicio %1 llegó por https y envía las "
                                      "peticiones sin cifrar a %2")
                           .arg(pedida, direccion));
    if (!r.emisorVerificado) {
        const QString propio = anfitrion(servida);
        if (propio.isEmpty() || anfitrion(direccion) != propio || anfitrion(pedida.trimmed()) != propio)
            throw ErrorRed(ErrorRed::Tipo::Descripcion,
                           QStringLiteral("La descripción del servicio %1 viene de un servidor cuyo "
                                          "certificado no se pudo verificar y envía las peticiones "
                                          "a otro servidor (%2)")
                               .arg(pedida, direccion));
    }
}

} // namespace

void ClienteSoap::setDireccionDescripcion(const QString& url) {
    direccion_ = url;
    descripcion_.reset();
}

const DescripcionServicio& ClienteSoap::descripcion() {
    if (!descripcion_) {
        if (direccion_.trimmed().isEmpty())
            throw ErrorRed(ErrorRed::Tipo::Descripcion,
                           QStringLiteral("No hay dirección de la descripción del servicio"));
        const HttpTransport::Respuesta r = http_.obtenerDescripcion(direccion_);
        DescripcionServicio d = DescripcionServicio::leer(r.cuerpo);
        comprobarDireccion(direccion_, r, d.direccion());
        descripcion_ = std::move(d);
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

// An answer came back, so whatever fails from here on failed after the
// network got the request.
RespuestaSoap ClienteSoap::leerRespuesta(const QString& operacion, const HttpTransport::Respuesta& r) {
    // The network reports its faults with a 500; a 500 without one is an
    // error page of something in between, and must not pass for an answer.
    if (r.estado == 500) {
        bool esFallo = false;
        try {
            RespuestaSoap::leer(operacion, r.cuerpo);
        } catch (const ErrorRed& e) {
            esFallo = e.tipo() == ErrorRed::Tipo::Fallo;
        }
        if (!esFallo)
            throw ErrorRed(
                ErrorRed::Tipo::Estado,
                QStringLiteral("El servicio respondió a %1 con el estado HTTP 500 sin un fallo SOAP")
                    .arg(operacion),
                r.estado, ErrorRed::Alcance::PudoLlegar);
    }
    if (captura_) captura_(operacion, r.cuerpo);
    return RespuestaSoap::leer(operacion, r.cuerpo);
}

RespuestaSoap ClienteSoap::llamar(const QString& operacion, const std::vector<ParametroSoap>& parametros) {
    const DescripcionServicio& d = descripcion();
    const DescripcionServicio::Operacion op = d.operacion(operacion);
    const QString espacio = op.espacioNombres.isEmpty() ? espacioDeLaInterfaz(d) : op.espacioNombres;
    const QByteArray peticion = PeticionSoap::construir(operacion, espacio, parametros);
    const HttpTransport::Respuesta r = http_.enviar(d.direccion(), op.accion, peticion);
    try {
        return leerRespuesta(operacion, r);
    } catch (const ErrorRed& e) {
        if (e.puedeHaberLlegado()) throw;
        throw ErrorRed(e.tipo(), e.texto(), e.estadoHttp() ? e.estadoHttp() : r.estado,
                       ErrorRed::Alcance::PudoLlegar);
    }
}
