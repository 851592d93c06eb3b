#pragma once
// Client of the network's public-services (bill payment) service.
#include "ClienteSoap.h"
#include "ZNQws_recargas.h"

#include <QString>

#include <optional>
#include <vector>

namespace ZNQws_servicios {

// The shop's credentials; Clave is the plain password. The service gives each
// operation its own copy of the type.
struct tipoInfoSeguridad {
    QString Entidad;
    QString Usuario;
    QString Clave;
};
using tipoInfoSeguridad1 = tipoInfoSeguridad;
using tipoInfoSeguridad2 = tipoInfoSeguridad;
using tipoInfoSeguridad3 = tipoInfoSeguridad;
using tipoInfoSeguridad4 = tipoInfoSeguridad;
using tipoInfoSeguridad5 = tipoInfoSeguridad;
using tipoSeguridad = tipoInfoSeguridad;

// One additional item of a bill or a payment.
struct tipoItem8 {
    QString Nombre;
    QString Valor;
    QString Tipo;
    QString Etiqueta;
    QString Formato;
};

// A list of items, written inline: one "Item" element per entry, no wrapper.
struct tipoAdicional {
    std::vector<tipoItem8> Item;
};
using tipoAdicional1 = tipoAdicional;
using tipoAdicional2 = tipoAdicional;
using tipoAdicional3 = tipoAdicional;
using tipoAdicional4 = tipoAdicional;
using tipoAdicionales = tipoAdicional;
using tipoAdicionales1 = tipoAdicional;
using tipoInfoAdicional = tipoAdicional;
using tipoInfoServicioAdicional = tipoAdicional;

// Unset structured fields (std::nullopt) are still sent, as xsi:nil elements.
struct tipoInfoServicio {
    QString Servicio;
    QString TipoLlave;
    QString Llave;
    std::optional<tipoAdicionales> Adicionales;
};

struct tipoInfoServicio1 {
    QString Llave;
    QString Servicio;
    QString Referencia;
    std::optional<tipoAdicionales1> Adicionales;
};

struct tipoInfoServicio2 {
    QString Servicio;
    QString TipoLlave;
    QString Llave;
    QString Identificador;
    QString LlavePago;
    QString TotalPago;
    QString Referencia;
    std::optional<tipoAdicional2> Adicional;
};

// The top-up service's type without Latitud and Longitud.
struct tipoTransaccion {
    QString Operacion;
    QString Servicio;
    QString Telefono;
    QString Monto;
    QString Vendedor;
    QString Documento;
    QString Fecha;
};

struct tipoRecibo {
    QString LlavePago;
    QString Numero;
    QString Nombre;
    QString Moneda;
    QString Monto;
    std::optional<tipoAdicional> Adicional;
};

struct tipoRecibos {
    std::vector<tipoRecibo> Recibo;
};

struct tipoServicioConsultado {
    QString Servicio;
    QString TipoLlave;
    QString Llave;
    QString Identificacion;
    QString Nombre;
    std::optional<tipoInfoServicioAdicional> InfoServicioAdicional;
    std::optional<tipoRecibos> Recibos;
};

struct tipoinfoServicios {
    std::optional<tipoServicioConsultado> ServicioConsultado;
};

struct tipotransaccionResulta {
    QString recaudador, servicio, fechaHora, llave, factura, referencia, total, comision, estado, periodo;
};

struct tipotransacciones {
    std::vector<tipotransaccionResulta> transaccionResulta;
};

// Outputs: texts missing from the answer stay empty, structures stay unset.
struct ConsultarServicioSalida {
    QString Servicio, TipoLlave, Llave, ErrorCodigo, ErrorDes;
    std::optional<tipoInfoAdicional> InfoAdicional;
    std::optional<tipoinfoServicios> infoServicios;
};

struct ReversarServicioSalida {
    QString Servicio, Llave, Monto, Referencia, ErrorCodigo, ErrorDes, FechaReversion;
    std::optional<tipoAdicional1> Adicional;
};

// Note the error text is "ErrorDesc" here, "ErrorDes" elsewhere.
struct PagarServicioSalida {
    QString Servicio, TipoLlave, Llave, Moneda, Monto, Referencia, ErrorCodigo, ErrorDesc, FechaPago,
        Comision;
    std::optional<tipoAdicional3> Adicional;
};

// Servicio2 and Referencia2: elements named "Servicio" or "Referencia" do not fill them.
struct ReconsultaServicioSalida {
    QString Servicio2, TipoLlave, Llave, Moneda, Monto, Referencia2, ErrorCodigo, ErrorDesc, FechaPago,
        Comision;
    std::optional<tipoAdicional4> Adicional;
    QString Estado;
};

using ProcesoGeneralSalida = ZNQws_recargas::ProcesoGeneralSalida;

struct TransaccionesServicioSalida {
    QString ErrorCodigo, ErrorDes, totalTransacciones;
    std::optional<tipotransacciones> transacciones;
};

class ZARAROZUDAVOD : public ClienteSoap {
public:
    static constexpr const char* kEspacioNombres = "http://ws.redixo.cr/IXO-znqIntegraSP/";

    ZARAROZUDAVOD() : ClienteSoap(QString::fromLatin1(kEspacioNombres)) {}

    ConsultarServicioSalida ConsultarServicio(const tipoInfoServicio& InfoServicio,
                                              const tipoInfoSeguridad& InfoSeguridad, const QString& znqRef);
    ReversarServicioSalida ReversarServicio(const tipoInfoServicio1& InfoServicio,
                                            const tipoInfoSeguridad1& InfoSeguridad);
    PagarServicioSalida PagarServicio(const tipoInfoServicio2& InfoServicio,
                                      const tipoInfoSeguridad2& InfoSeguridad);
    ReconsultaServicioSalida ReconsultaServicio(const QString& Servicio, const QString& Referencia,
                                                const tipoInfoSeguridad3& InfoSeguridad);
    // The answer element must hold its result (its only child element, or one
    // named Result or Return); otherwise the call fails.
    QString Ping();
    ProcesoGeneralSalida ProcesoGeneral(const tipoSeguridad& Seguridad, const tipoTransaccion& Transaccion);
    TransaccionesServicioSalida TransaccionesServicio(const QString& CodigoServicio,
                                                      const QString& Confirmadas, const QString& Fecha,
                                                      const tipoInfoSeguridad4& InfoSeguridad);
};

} // namespace ZNQws_servicios
