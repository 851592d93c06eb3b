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

    void setCaptura(Captura captura) { captura_ = std::move(captura); }
    void setProgreso(HttpTransport::Progreso progreso) { http_.setProgreso(std::move(progreso)); }

    // Empty until a description has been loaded.
    QString servicio() const { return descripcion_ ? descripcion_->servicio() : QString(); }
    QString puerto() const { return descripcion_ ? descripcion_->puerto() : QString(); }

protected:
    explicit ClienteSoap(QString espacioNombres) : espacioNombres_(std::move(espacioNombres)) {}
    ~ClienteSoap() = default;

    // One exchange: builds the request, posts it, hands the raw answer to the
    // capture hook, and decodes the envelope. Every failure is an ErrorRed.
    RespuestaSoap llamar(const QString& operacion, const std::vector<ParametroSoap>& parametros);

private:
    const DescripcionServicio& descripcion();
    QString espacioDeLaInterfaz(const DescripcionServicio& d) const;

    QString espacioNombres_;
    QString direccion_;
    std::optional<DescripcionServicio> descripcion_;
    HttpTransport http_;
    Captura captura_;
};
