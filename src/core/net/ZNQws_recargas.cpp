/*
 * Builds the two ProcesoGeneral structures, with their fields in the order the request sends them,
 * and passes them to llamar. The answer element's children are then read by local name into
 * ProcesoGeneralSalida in member order. Ping sends an empty operation and discards the answer.
 */
#include "ZNQws_recargas.h"

namespace ZNQws_recargas {

using P = ParametroSoap;

void IxoIntegraKORVANTE::Ping() {
    llamar(QStringLiteral("Ping"), {});
}

ProcesoGeneralSalida IxoIntegraKORVANTE::ProcesoGeneral(const tipoSeguridad& s, const tipoTransaccion& t) {
    // Latitud and Longitud are part of this request, unlike in the services client's
    // ProcesoGeneral.
    const RespuestaSoap r = llamar(
        QStringLiteral("ProcesoGeneral"),
        {P::estructura(QStringLiteral("Seguridad"), {P::deTexto(QStringLiteral("Entidad"), s.Entidad),
                                                     P::deTexto(QStringLiteral("Usuario"), s.Usuario),
                                                     P::deTexto(QStringLiteral("Clave"), s.Clave)}),
         P::estructura(QStringLiteral("Transaccion"), {P::deTexto(QStringLiteral("Operacion"), t.Operacion),
                                                       P::deTexto(QStringLiteral("Servicio"), t.Servicio),
                                                       P::deTexto(QStringLiteral("Telefono"), t.Telefono),
                                                       P::deTexto(QStringLiteral("Monto"), t.Monto),
                                                       P::deTexto(QStringLiteral("Vendedor"), t.Vendedor),
                                                       P::deTexto(QStringLiteral("Documento"), t.Documento),
                                                       P::deTexto(QStringLiteral("Fecha"), t.Fecha),
                                                       P::deTexto(QStringLiteral("Latitud"), t.Latitud),
                                                       P::deTexto(QStringLiteral("Longitud"), t.Longitud)})});
    // When the body holds no element, e is null and every f call yields an empty string instead of
    // failing.
    const xmlNode* e = r.elemento();
    auto f = [e](const char* nombre) { return RespuestaSoap::texto(e, nombre); };
    // The values are positional and fill ProcesoGeneralSalida in declaration order, so this list
    // and the struct must change together.
    return {f("Operacion"),   f("Servicio"),  f("Telefono"),      f("Monto"),
            f("Vendedor"),    f("Documento"), f("Fecha"),         f("TransProveedor"),
            f("Recibo"),      f("Serie"),     f("Comision"),      f("Saldo"),
            f("ErrorCodigo"), f("ErrorDes"),  f("RecargaEstado"), f("RecargaDetalle")};
}

} // namespace ZNQws_recargas
