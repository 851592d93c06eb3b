#pragma once
// What the two service proxies share: the service description they are
// pointed at, the endpoint and actions read from it, the HTTP transport, and
// the capture hook that sees every raw answer before it is decoded.
#include "DescripcionServicio.h"
#include "HttpTransport.h"
#include "PeticionSoap.h"
#include "RespuestaSoap.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ClienteSoap {
public:
    using Captura = std::function<void(const QString& operacion, const QByteArray& respuesta)>;

    // Setting the address drops the loaded description (and with it the
    // service and port names); the next call loads it again.
    void setDireccionDescripcion(const QString& url);
    const QString& direccionDescripcion() const { return direccion_; }

    // The hook sees every answer that came back, a 500 carrying a SOAP fault
    // included, before it is decoded. Whatever ErrorRed it raises reaches the
    // caller as PudoLlegar.
    void setCaptura(Captura captura) { captura_ = std::move(captura); }
    void setProgreso(HttpTransport::Progreso progreso) { http_.setProgreso(std::move(progreso)); }
    // How long an answer may stay silent once the request went out
    // (HttpTransport::kSegundosInactividad unless set).
    void setSegundosInactividad(long segundos) { http_.setSegundosInactividad(segundos); }

    // Empty until a description has been loaded.
    QString servicio() const { return descripcion_ ? descripcion_->servicio() : QString(); }
    QString puerto() const { return descripcion_ ? descripcion_->puerto() : QString(); }

protected:
    explicit ClienteSoap(QString espacioNombres) : espacioNombres_(std::move(espacioNombres)) {}
    ~ClienteSoap() = default;

    // One exchange: loads the description if needed, builds the request,
    // posts it, hands the raw answer to the capture hook, and decodes the
    // envelope. Every failure is an ErrorRed that says whether the request may
    // have reached the network:
    // - NoEnviada: no description address; the description could not be
    //   fetched, is unusable, or sends us where we will not go (from https to
    //   http, or, when its server's issuer is unknown, to another host); the
    //   request could not be built or handed to a connection (see
    //   HttpTransport::enviar).
    // - PudoLlegar: everything once the request may have been written: the
    //   transport's late failures, an error status (a 500 without a SOAP fault
    //   is Estado), an answer that is not XML or not a SOAP envelope
    //   (Respuesta), a SOAP fault (Fallo, whatever the status), the capture
    //   hook refusing the answer, and the proxies' own checks of the answer.
    RespuestaSoap llamar(const QString& operacion, const std::vector<ParametroSoap>& parametros);

private:
    const DescripcionServicio& descripcion();
    RespuestaSoap leerRespuesta(const QString& operacion, const HttpTransport::Respuesta& r);
    QString espacioDeLaInterfaz(const DescripcionServicio& d) const;

    QString espacioNombres_;
    QString direccion_;
    std::optional<DescripcionServicio> descripcion_;
    HttpTransport http_;
    Captura captura_;
};
