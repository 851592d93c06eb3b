/*
 * Builds the requests of the services interface from the caller's structures and reads the answers
 * back into output structures. Request helpers turn fields into texts, nested structures or a nil
 * element. Answer helpers read texts by local name, treat an absent or nil structure as an empty
 * optional and collect repeated entries in document order. Each operation calls llamar once, keeps
 * the returned RespuestaSoap alive while reading its answer element, and fills the output
 * positionally.
 */
#include "ZNQws_servicios.h"

#include "Xml.h"
#include "common/Errores.h"

namespace ZNQws_servicios {
namespace {

using P = ParametroSoap;

// A plain Latin-1 conversion; every name passed in here is an ASCII element name.
QString n(const char* nombre) {
    return QString::fromLatin1(nombre);
}
P t(const char* nombre, const QString& valor) {
    return P::deTexto(n(nombre), valor);
}

// The three fields always go out as Entidad, Usuario, Clave, whatever structure name the operation
// uses.
P seguridad(const char* nombre, const tipoInfoSeguridad& s) {
    return P::estructura(n(nombre), {t("Entidad", s.Entidad), t("Usuario", s.Usuario), t("Clave", s.Clave)});
}

// An unset optional becomes an xsi:nil element, while a set one with no items becomes an empty
// structure, so the service receives two different things.
P adicional(const char* nombre, const std::optional<tipoAdicional>& a) {
    if (!a) return P::nulo(n(nombre));
    std::vector<P> items;
    // Each Item carries its five fields in this order, with empty values as empty elements.
    for (const auto& i : a->Item)
        items.push_back(
            P::estructura(n("Item"), {t("Nombre", i.Nombre), t("Valor", i.Valor), t("Tipo", i.Tipo),
                                      t("Etiqueta", i.Etiqueta), t("Formato", i.Formato)}));
    return P::estructura(n(nombre), std::move(items));
}

QString texto(const xmlNode* e, const char* nombre) {
    return RespuestaSoap::texto(e, nombre);
}

// A structured output: absent or marked nil means unset.
const xmlNode* estructura(const xmlNode* padre, const char* nombre) {
    const xmlNode* h = RespuestaSoap::hijo(padre, nombre);
    if (!h) return nullptr;
    // Only the nil attribute in the XSI namespace is read, and only the value true marks the
    // structure unset.
    XmlCadena nil(xmlGetNsProp(h, BAD_CAST "nil", BAD_CAST xml::kXsi));
    return nil && xmlStrEqual(nil.get(), BAD_CAST "true") ? nullptr : h;
}

// Visits direct children only, in document order, matching the local name in any namespace.
template <class F> void porCada(const xmlNode* padre, const char* nombre, F f) {
    for (const xmlNode* h = xml::primerHijoElemento(padre); h; h = xml::siguienteElemento(h))
        if (xml::es(h, nullptr, nombre)) f(h);
}

std::optional<tipoAdicional> leerAdicional(const xmlNode* padre, const char* nombre) {
    const xmlNode* e = estructura(padre, nombre);
    if (!e) return std::nullopt;
    tipoAdicional a;
    // A present Adicional with no Item children still yields an engaged optional with an empty
    // list.
    porCada(e, "Item", [&a](const xmlNode* i) {
        a.Item.push_back({texto(i, "Nombre"), texto(i, "Valor"), texto(i, "Tipo"), texto(i, "Etiqueta"),
                          texto(i, "Formato")});
    });
    return a;
}

std::optional<tipoinfoServicios> leerInfoServicios(const xmlNode* padre) {
    const xmlNode* e = estructura(padre, "infoServicios");
    if (!e) return std::nullopt;
    tipoinfoServicios info;
    // An absent or nil ServicioConsultado leaves that member as tipoinfoServicios
    // default-constructs it, and info is still returned.
    if (const xmlNode* sc = estructura(e, "ServicioConsultado")) {
        tipoServicioConsultado s{texto(sc, "Servicio"), texto(sc, "TipoLlave"),
                                 texto(sc, "Llave"),    texto(sc, "Identificacion"),
                                 texto(sc, "Nombre"),   leerAdicional(sc, "InfoServicioAdicional"),
                                 std::nullopt};
        if (const xmlNode* recibos = estructura(sc, "Recibos")) {
            // Emplaced before the loop, so a Recibos element with no Recibo gives an empty list
            // rather than no list.
            s.Recibos.emplace();
            porCada(recibos, "Recibo", [&s](const xmlNode* r) {
                s.Recibos->Recibo.push_back({texto(r, "LlavePago"), texto(r, "Numero"), texto(r, "Nombre"),
                                             texto(r, "Moneda"), texto(r, "Monto"),
                                             leerAdicional(r, "Adicional")});
            });
        }
        info.ServicioConsultado = std::move(s);
    }
    return info;
}

} // namespace

ConsultarServicioSalida ZARAROZUDAVOD::ConsultarServicio(const tipoInfoServicio& i,
                                                         const tipoInfoSeguridad& s, const QString& znqRef) {
    // znqRef travels as a bare text beside the two structures, after InfoSeguridad.
    const RespuestaSoap r = llamar(
        n("ConsultarServicio"),
        {P::estructura(n("InfoServicio"), {t("Servicio", i.Servicio), t("TipoLlave", i.TipoLlave),
                                           t("Llave", i.Llave), adicional("Adicionales", i.Adicionales)}),
         seguridad("InfoSeguridad", s), t("znqRef", znqRef)});
    const xmlNode* e = r.elemento();
    // Outputs are positional, in the member order of ConsultarServicioSalida; a missing child
    // yields an empty string.
    return {texto(e, "Servicio"),    texto(e, "TipoLlave"), texto(e, "Llave"),
            texto(e, "ErrorCodigo"), texto(e, "ErrorDes"),  leerAdicional(e, "InfoAdicional"),
            leerInfoServicios(e)};
}

ReversarServicioSalida ZARAROZUDAVOD::ReversarServicio(const tipoInfoServicio1& i,
                                                       const tipoInfoSeguridad1& s) {
    // InfoServicio here sends Llave first, then Servicio and Referencia, which differs from the
    // consultation's order.
    const RespuestaSoap r =
        llamar(n("ReversarServicio"),
               {P::estructura(n("InfoServicio"),
                              {t("Llave", i.Llave), t("Servicio", i.Servicio), t("Referencia", i.Referencia),
                               adicional("Adicionales", i.Adicionales)}),
                seguridad("InfoSeguridad", s)});
    const xmlNode* e = r.elemento();
    return {texto(e, "Servicio"),       texto(e, "Llave"),
            texto(e, "Monto"),          texto(e, "Referencia"),
            texto(e, "ErrorCodigo"),    texto(e, "ErrorDes"),
            texto(e, "FechaReversion"), leerAdicional(e, "Adicional")};
}

PagarServicioSalida ZARAROZUDAVOD::PagarServicio(const tipoInfoServicio2& i, const tipoInfoSeguridad2& s) {
    const RespuestaSoap r =
        llamar(n("PagarServicio"),
               {P::estructura(n("InfoServicio"),
                              {t("Servicio", i.Servicio), t("TipoLlave", i.TipoLlave), t("Llave", i.Llave),
                               t("Identificador", i.Identificador), t("LlavePago", i.LlavePago),
                               t("TotalPago", i.TotalPago), t("Referencia", i.Referencia),
                               adicional("Adicional", i.Adicional)}),
                seguridad("InfoSeguridad", s)});
    const xmlNode* e = r.elemento();
    // In this answer the error text is read from ErrorDesc, not ErrorDes.
    return {texto(e, "Servicio"),
            texto(e, "TipoLlave"),
            texto(e, "Llave"),
            texto(e, "Moneda"),
            texto(e, "Monto"),
            texto(e, "Referencia"),
            texto(e, "ErrorCodigo"),
            texto(e, "ErrorDesc"),
            texto(e, "FechaPago"),
            texto(e, "Comision"),
            leerAdicional(e, "Adicional")};
}

ReconsultaServicioSalida ZARAROZUDAVOD::ReconsultaServicio(const QString& Servicio, const QString& Referencia,
                                                           const tipoInfoSeguridad3& s) {
    // Servicio and Referencia go straight inside the operation element, not wrapped in an
    // InfoServicio structure.
    const RespuestaSoap r =
        llamar(n("ReconsultaServicio"),
               {t("Servicio", Servicio), t("Referencia", Referencia), seguridad("InfoSeguridad", s)});
    const xmlNode* e = r.elemento();
    // The answer's service and reference come from Servicio2 and Referencia2, and the last member
    // comes from Estado.
    return {texto(e, "Servicio2"),
            texto(e, "TipoLlave"),
            texto(e, "Llave"),
            texto(e, "Moneda"),
            texto(e, "Monto"),
            texto(e, "Referencia2"),
            texto(e, "ErrorCodigo"),
            texto(e, "ErrorDesc"),
            texto(e, "FechaPago"),
            texto(e, "Comision"),
            leerAdicional(e, "Adicional"),
            texto(e, "Estado")};
}

QString ZARAROZUDAVOD::Ping() {
    const RespuestaSoap r = llamar(n("Ping"), {});
    const xmlNode* e = r.elemento();
    const xmlNode* resultado = nullptr;
    int hijos = 0;
    // Counts the answer's child elements. A null e from an empty body gives zero and ends in the
    // exception below.
    for (const xmlNode* h = xml::primerHijoElemento(e); h; h = xml::siguienteElemento(h))
        ++hijos;
    // A single child is the result whatever its name, so
    // <PingResponse><return>OK</return></PingResponse> yields OK.
    if (hijos == 1) {
        resultado = xml::primerHijoElemento(e);
    } else {
        // With several children, the first one named Result or Return in any ASCII case wins,
        // RESULT included. If none matches, resultado stays null.
        for (const xmlNode* h = xml::primerHijoElemento(e); h && !resultado; h = xml::siguienteElemento(h))
            if (xmlStrcasecmp(h->name, BAD_CAST "Result") == 0 ||
                xmlStrcasecmp(h->name, BAD_CAST "Return") == 0)
                resultado = h;
    }
    if (!resultado)
        throw ErrorRed(ErrorRed::Tipo::Respuesta, QStringLiteral("Respuesta de Ping: no trae el resultado"),
                       0, ErrorRed::Alcance::PudoLlegar);
    // contenido joins all descendant text, so a structured result comes back as its texts run
    // together.
    return xml::contenido(resultado);
}

ProcesoGeneralSalida ZARAROZUDAVOD::ProcesoGeneral(const tipoSeguridad& s, const tipoTransaccion& tr) {
    // Unlike the top-up client's request, Transaccion carries only seven fields here, without
    // Latitud and Longitud.
    const RespuestaSoap r =
        llamar(n("ProcesoGeneral"),
               {seguridad("Seguridad", s),
                P::estructura(n("Transaccion"),
                              {t("Operacion", tr.Operacion), t("Servicio", tr.Servicio),
                               t("Telefono", tr.Telefono), t("Monto", tr.Monto), t("Vendedor", tr.Vendedor),
                               t("Documento", tr.Documento), t("Fecha", tr.Fecha)})});
    const xmlNode* e = r.elemento();
    // e points into the document owned by r, so the lambda is only valid while r lives, which is
    // within this call.
    auto f = [e](const char* nombre) { return texto(e, nombre); };
    return {f("Operacion"),   f("Servicio"),  f("Telefono"),      f("Monto"),
            f("Vendedor"),    f("Documento"), f("Fecha"),         f("TransProveedor"),
            f("Recibo"),      f("Serie"),     f("Comision"),      f("Saldo"),
            f("ErrorCodigo"), f("ErrorDes"),  f("RecargaEstado"), f("RecargaDetalle")};
}

TransaccionesServicioSalida ZARAROZUDAVOD::TransaccionesServicio(const QString& CodigoServicio,
                                                                 const QString& Confirmadas,
                                                                 const QString& Fecha,
                                                                 const tipoInfoSeguridad4& s) {
    const RespuestaSoap r = llamar(n("TransaccionesServicio"),
                                   {t("CodigoServicio", CodigoServicio), t("Confirmadas", Confirmadas),
                                    t("Fecha", Fecha), seguridad("InfoSeguridad", s)});
    const xmlNode* e = r.elemento();
    // The list starts unset and becomes engaged, possibly empty, only when transacciones is
    // present and not nil.
    TransaccionesServicioSalida salida{texto(e, "ErrorCodigo"), texto(e, "ErrorDes"),
                                       texto(e, "totalTransacciones"), std::nullopt};
    if (const xmlNode* tx = estructura(e, "transacciones")) {
        salida.transacciones.emplace();
        // Entries keep the answer's order; the child names here are lowercase, unlike the other
        // operations' outputs.
        porCada(tx, "transaccionResulta", [&salida](const xmlNode* x) {
            salida.transacciones->transaccionResulta.push_back(
                {texto(x, "recaudador"), texto(x, "servicio"), texto(x, "fechaHora"), texto(x, "llave"),
                 texto(x, "factura"), texto(x, "referencia"), texto(x, "total"), texto(x, "comision"),
                 texto(x, "estado"), texto(x, "periodo")});
        });
    }
    return salida;
}

} // namespace ZNQws_servicios
