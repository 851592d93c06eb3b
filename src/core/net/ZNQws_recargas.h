#pragma once
// Client of the network's top-up service.
#include "ClienteSoap.h"

#include <QString>

namespace ZNQws_recargas {

// The shop's credentials; Clave is the plain password.
struct tipoSeguridad {
    QString Entidad;
    QString Usuario;
    QString Clave;
};

struct tipoTransaccion {
    QString Operacion; // "Recarga", "Reconsulta" or "Saldo"
    QString Servicio;  // carrier code
    QString Telefono;
    QString Monto;
    QString Vendedor;
    QString Documento;
    QString Fecha;
    QString Latitud;  // always sent, always empty
    QString Longitud; // always sent, always empty
};

// Outputs missing from the answer stay empty.
struct ProcesoGeneralSalida {
    QString Operacion, Servicio, Telefono, Monto, Vendedor, Documento, Fecha, TransProveedor, Recibo, Serie,
        Comision, Saldo, ErrorCodigo, ErrorDes, RecargaEstado, RecargaDetalle;
};

class IxoIntegraKORVANTE : public ClienteSoap {
public:
    // The interface's own namespace, used unless the service description names
    // another for an operation's input.
    static constexpr const char* kEspacioNombres = "http://ws.redixo.cr/IXO-KORVANTE/";

    IxoIntegraKORVANTE() : ClienteSoap(QString::fromLatin1(kEspacioNombres)) {}

    // Nothing to return: the caller judges the raw answer.
    void Ping();
    ProcesoGeneralSalida ProcesoGeneral(const tipoSeguridad& Seguridad, const tipoTransaccion& Transaccion);
};

} // namespace ZNQws_recargas
