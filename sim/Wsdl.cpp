/*
 * Holds the two SOAP services as tables of operations and complex types, and derives three things
 * from them: the ServicioSoap with its operation names, the EsquemaServicio the request validator
 * reads, and the WSDL document text. Each table is a function that builds fresh lists on every
 * call. esquema and wsdl pick the tables by route: "/recargas" selects the first service's tables
 * and any other route the second's. Every field passes through particula, so the schema used to
 * check requests and the one published in the WSDL follow the same occurrence, namespace and nil
 * rules.
 */
#include "Wsdl.h"

namespace {

// How a field is declared. Requests: every field the module's client writes is
// required, in the target namespace, and never nil, except the item lists of a
// request (Adicional, Adicionales), which the client writes either with their
// items or, when it has none, as <X xmlns="" xsi:nil="true"/>: outside the
// namespace, so they are declared as a choice of both. Answers: any output may
// be left out or nil, as the network leaves them.
enum class Forma { Requerido, Salida, Lista, NuloSinCalificar };

// One field of an operation or complex type; forma decides, through particula, how often it
// occurs, its namespace and whether it may be nil.
struct Parte {
    const char* nombre;
    const char* tipo; // "xs:string", or a complex type of the target namespace
    Forma forma = Forma::Requerido;
};
// entradas are the children of the request element and are the only part esquema records. salidas
// build the answer element and appear only in the WSDL.
struct Operacion {
    const char* nombre;
    QList<Parte> entradas;
    QList<Parte> salidas;
};
// A named complex type, written as an xs:complexType with a sequence and looked up by name during
// validation.
struct Tipo {
    const char* nombre;
    QList<Parte> campos;
};

// Takes the list by value and turns only Requerido fields into Salida, so list and choice fields
// keep their forms. Because wsdl passes every operation's outputs through it, the Requerido
// default in the output tables ends up optional and nillable.
QList<Parte> comoSalidas(QList<Parte> ps) {
    for (Parte& p : ps)
        if (p.forma == Forma::Requerido) p.forma = Forma::Salida;
    return ps;
}

// Answer fields of ProcesoGeneral, shared by both services so that both answers have the same
// sixteen fields.
const QList<Parte> SalidasProcesoGeneral = {
    {"Operacion", "xs:string"},     {"Servicio", "xs:string"},       {"Telefono", "xs:string"},
    {"Monto", "xs:string"},         {"Vendedor", "xs:string"},       {"Documento", "xs:string"},
    {"Fecha", "xs:string"},         {"TransProveedor", "xs:string"}, {"Recibo", "xs:string"},
    {"Serie", "xs:string"},         {"Comision", "xs:string"},       {"Saldo", "xs:string"},
    {"ErrorCodigo", "xs:string"},   {"ErrorDes", "xs:string"},       {"RecargaEstado", "xs:string"},
    {"RecargaDetalle", "xs:string"}};

// Ping has neither inputs nor outputs here, so both its request and its Pong answer are empty
// sequences. The order of this list sets the order of the elements, messages and binding entries
// in the WSDL.
QList<Operacion> operacionesRecargas() {
    return {{"Ping", {}, {}},
            {"ProcesoGeneral",
             {{"Seguridad", "tipoSeguridad"}, {"Transaccion", "tipoTransaccion"}},
             SalidasProcesoGeneral}};
}

// Each field type that is not xs:string must match a name in tiposPublicos; one that matches none
// is validated as an empty structure. Unlike the other service, Ping here answers with a single
// return string.
QList<Operacion> operacionesPublicos() {
    return {
        {"ConsultarServicio",
         {{"InfoServicio", "tipoInfoServicio"},
          {"InfoSeguridad", "tipoInfoSeguridad"},
          {"znqRef", "xs:string"}},
         {{"Servicio", "xs:string"},
          {"TipoLlave", "xs:string"},
          {"Llave", "xs:string"},
          {"ErrorCodigo", "xs:string"},
          {"ErrorDes", "xs:string"},
          {"InfoAdicional", "tipoInfoAdicional"},
          {"infoServicios", "tipoinfoServicios"}}},
        {"ReversarServicio",
         {{"InfoServicio", "tipoInfoServicio1"}, {"InfoSeguridad", "tipoInfoSeguridad1"}},
         {{"Servicio", "xs:string"},
          {"Llave", "xs:string"},
          {"Monto", "xs:string"},
          {"Referencia", "xs:string"},
          {"ErrorCodigo", "xs:string"},
          {"ErrorDes", "xs:string"},
          {"FechaReversion", "xs:string"},
          {"Adicional", "tipoAdicional1"}}},
        {"PagarServicio",
         {{"InfoServicio", "tipoInfoServicio2"}, {"InfoSeguridad", "tipoInfoSeguridad2"}},
         {{"Servicio", "xs:string"},
          {"TipoLlave", "xs:string"},
          {"Llave", "xs:string"},
          {"Moneda", "xs:string"},
          {"Monto", "xs:string"},
          {"Referencia", "xs:string"},
          {"ErrorCodigo", "xs:string"},
          {"ErrorDesc", "xs:string"},
          {"FechaPago", "xs:string"},
          {"Comision", "xs:string"},
          {"Adicional", "tipoAdicional3"}}},
        {"ReconsultaServicio",
         {{"Servicio", "xs:string"}, {"Referencia", "xs:string"}, {"InfoSeguridad", "tipoInfoSeguridad3"}},
         {{"Servicio2", "xs:string"},
          {"TipoLlave", "xs:string"},
          {"Llave", "xs:string"},
          {"Moneda", "xs:string"},
          {"Monto", "xs:string"},
          {"Referencia2", "xs:string"},
          {"ErrorCodigo", "xs:string"},
          {"ErrorDesc", "xs:string"},
          {"FechaPago", "xs:string"},
          {"Comision", "xs:string"},
          {"Adicional", "tipoAdicional4"},
          {"Estado", "xs:string"}}},
        {"Ping", {}, {{"return", "xs:string"}}},
        {"ProcesoGeneral",
         {{"Seguridad", "tipoSeguridad"}, {"Transaccion", "tipoTransaccion"}},
         SalidasProcesoGeneral},
        {"TransaccionesServicio",
         {{"CodigoServicio", "xs:string"},
          {"Confirmadas", "xs:string"},
          {"Fecha", "xs:string"},
          {"InfoSeguridad", "tipoInfoSeguridad4"}},
         {{"ErrorCodigo", "xs:string"},
          {"ErrorDes", "xs:string"},
          {"totalTransacciones", "xs:string"},
          {"transacciones", "tipotransacciones"}}},
    };
}

// This tipoTransaccion adds Latitud and Longitud, which this service requires and the other
// service's tipoTransaccion does not declare.
QList<Tipo> tiposRecargas() {
    return {{"tipoSeguridad", {{"Entidad", "xs:string"}, {"Usuario", "xs:string"}, {"Clave", "xs:string"}}},
            {"tipoTransaccion",
             {{"Operacion", "xs:string"},
              {"Servicio", "xs:string"},
              {"Telefono", "xs:string"},
              {"Monto", "xs:string"},
              {"Vendedor", "xs:string"},
              {"Documento", "xs:string"},
              {"Fecha", "xs:string"},
              {"Latitud", "xs:string"},
              {"Longitud", "xs:string"}}}};
}

QList<Tipo> tiposPublicos() {
    // One field list shared by the plain security type and by the numbered copies appended below.
    const QList<Parte> seguridad = {
        {"Entidad", "xs:string"}, {"Usuario", "xs:string"}, {"Clave", "xs:string"}};
    // The shape shared by every item list: any number of Item elements, including none.
    const QList<Parte> items = {{"Item", "tipoItem8", Forma::Lista}};
    QList<Tipo> t = {
        {"tipoItem8",
         {{"Nombre", "xs:string"},
          {"Valor", "xs:string"},
          {"Tipo", "xs:string"},
          {"Etiqueta", "xs:string"},
          {"Formato", "xs:string"}}},
        {"tipoInfoServicio",
         {{"Servicio", "xs:string"},
          {"TipoLlave", "xs:string"},
          {"Llave", "xs:string"},
          {"Adicionales", "tipoAdicionales", Forma::NuloSinCalificar}}},
        {"tipoInfoServicio1",
         {{"Llave", "xs:string"},
          {"Servicio", "xs:string"},
          {"Referencia", "xs:string"},
          {"Adicionales", "tipoAdicionales1", Forma::NuloSinCalificar}}},
        {"tipoInfoServicio2",
         {{"Servicio", "xs:string"},
          {"TipoLlave", "xs:string"},
          {"Llave", "xs:string"},
          {"Identificador", "xs:string"},
          {"LlavePago", "xs:string"},
          {"TotalPago", "xs:string"},
          {"Referencia", "xs:string"},
          {"Adicional", "tipoAdicional2", Forma::NuloSinCalificar}}},
        {"tipoTransaccion",
         {{"Operacion", "xs:string"},
          {"Servicio", "xs:string"},
          {"Telefono", "xs:string"},
          {"Monto", "xs:string"},
          {"Vendedor", "xs:string"},
          {"Documento", "xs:string"},
          {"Fecha", "xs:string"}}},
        {"tipoRecibo", comoSalidas({{"LlavePago", "xs:string"},
                                    {"Numero", "xs:string"},
                                    {"Nombre", "xs:string"},
                                    {"Moneda", "xs:string"},
                                    {"Monto", "xs:string"},
                                    {"Adicional", "tipoAdicional"}})},
        {"tipoRecibos", {{"Recibo", "tipoRecibo", Forma::Lista}}},
        {"tipoServicioConsultado", comoSalidas({{"Servicio", "xs:string"},
                                                {"TipoLlave", "xs:string"},
                                                {"Llave", "xs:string"},
                                                {"Identificacion", "xs:string"},
                                                {"Nombre", "xs:string"},
                                                {"InfoServicioAdicional", "tipoInfoServicioAdicional"},
                                                {"Recibos", "tipoRecibos"}})},
        {"tipoinfoServicios", comoSalidas({{"ServicioConsultado", "tipoServicioConsultado"}})},
        {"tipotransaccionResulta", comoSalidas({{"recaudador", "xs:string"},
                                                {"servicio", "xs:string"},
                                                {"fechaHora", "xs:string"},
                                                {"llave", "xs:string"},
                                                {"factura", "xs:string"},
                                                {"referencia", "xs:string"},
                                                {"total", "xs:string"},
                                                {"comision", "xs:string"},
                                                {"estado", "xs:string"},
                                                {"periodo", "xs:string"}})},
        {"tipotransacciones", {{"transaccionResulta", "tipotransaccionResulta", Forma::Lista}}},
        {"tipoSeguridad", seguridad},
    };
    // The numbered copies are separate named types with identical fields; operation inputs refer
    // to them by these names.
    for (const char* n : {"tipoInfoSeguridad", "tipoInfoSeguridad1", "tipoInfoSeguridad2",
                          "tipoInfoSeguridad3", "tipoInfoSeguridad4", "tipoInfoSeguridad5"})
        t.append({n, seguridad});
    // Each of these list types holds the same optional, repeatable Item field.
    for (const char* n :
         {"tipoAdicional", "tipoAdicional1", "tipoAdicional2", "tipoAdicional3", "tipoAdicional4",
          "tipoAdicionales", "tipoAdicionales1", "tipoInfoAdicional", "tipoInfoServicioAdicional"})
        t.append({n, items});
    return t;
}

// Turns a form into a slot. Requerido gives one option that must occur exactly once. Salida gives
// one optional, nillable option. Lista gives one option from zero to unbounded (maximo -1).
// NuloSinCalificar gives a required choice between the default option and an unqualified nillable
// one with the same name and type.
Particula particula(const Parte& p) {
    const QString nombre = QString::fromLatin1(p.nombre), tipo = QString::fromLatin1(p.tipo);
    switch (p.forma) {
    case Forma::Requerido:
        return {{{nombre, tipo}}, 1, 1};
    case Forma::Salida:
        return {{{nombre, tipo, true, true}}, 0, 1};
    case Forma::Lista:
        return {{{nombre, tipo}}, 0, -1};
    case Forma::NuloSinCalificar:
        return {{{nombre, tipo}, {nombre, tipo, false, true}}, 1, 1};
    }
    return {};
}

// Keeps the fields in their declared order, which revisarSecuencia relies on to check order.
Secuencia secuencia(const QList<Parte>& ps) {
    Secuencia s;
    for (const Parte& p : ps)
        s.append(particula(p));
    return s;
}

// Built-in types keep their prefix and other names get tns:, so tipoSeguridad becomes
// tns:tipoSeguridad, which the definitions element binds to the target namespace.
QString tipoXsd(const QString& tipo) {
    return tipo.startsWith(QLatin1String("xs:")) ? tipo : QStringLiteral("tns:") + tipo;
}

// Writes only values that differ from the default of 1: Requerido writes nothing, Salida writes
// minOccurs="0", and Lista writes minOccurs="0" maxOccurs="unbounded".
QString ocurrencias(const Particula& p) {
    QString s;
    if (p.minimo != 1) s += QStringLiteral(" minOccurs=\"%1\"").arg(p.minimo);
    if (p.maximo != 1)
        s += QStringLiteral(" maxOccurs=\"%1\"")
                 .arg(p.maximo < 0 ? QStringLiteral("unbounded") : QString::number(p.maximo));
    return s;
}

// form="unqualified" is written only for unqualified elements, because the schema declares
// elementFormDefault qualified; nillable appears only when anulable is set.
QString elementoXsd(const ElementoEsquema& e, const QString& ocurrencias) {
    return QStringLiteral("<xs:element name=\"%1\" type=\"%2\"%3%4%5/>\n")
        .arg(e.nombre, tipoXsd(e.tipo), e.calificado ? QString() : QStringLiteral(" form=\"unqualified\""),
             e.anulable ? QStringLiteral(" nillable=\"true\"") : QString(), ocurrencias);
}

// A slot with one option becomes a single element that carries the occurrence limits. A choice
// carries the limits itself, and its options, indented two more spaces, carry none.
QString campos(const QList<Parte>& ps, int sangria) {
    const QString pad(sangria, QLatin1Char(' '));
    QString s;
    for (const Particula& p : secuencia(ps)) {
        if (p.opciones.size() == 1) {
            s += pad + elementoXsd(p.opciones.first(), ocurrencias(p));
            continue;
        }
        s += pad + QStringLiteral("<xs:choice%1>\n").arg(ocurrencias(p));
        for (const ElementoEsquema& e : p.opciones)
            s += pad + QStringLiteral("  ") + elementoXsd(e, QString());
        s += pad + QStringLiteral("</xs:choice>\n");
    }
    return s;
}

} // namespace

ServicioSoap servicioRecargas(const QString& proveedor) {
    ServicioSoap s{QStringLiteral("/recargas"),
                   QStringLiteral("IxoIntegraKORVANTE"),
                   QStringLiteral("IxoIntegraKORVANTEservice"),
                   QStringLiteral("IxoIntegraKORVANTEPort"),
                   proveedor + QStringLiteral("/IXO-KORVANTE/"),
                   {}};
    // The names come from the same table that esquema and wsdl read, so they match the schema and
    // the binding.
    for (const Operacion& o : operacionesRecargas())
        s.operaciones << QString::fromLatin1(o.nombre);
    return s;
}

ServicioSoap servicioPublicos(const QString& proveedor) {
    ServicioSoap s{QStringLiteral("/servicios"),
                   QStringLiteral("ZARAROZUDAVOD"),
                   QStringLiteral("ZARAROZUDAVODservice"),
                   QStringLiteral("Varu"),
                   proveedor + QStringLiteral("/IXO-znqIntegraSP/"),
                   {}};
    for (const Operacion& o : operacionesPublicos())
        s.operaciones << QString::fromLatin1(o.nombre);
    return s;
}

// Only request inputs go into entradas, keyed by operation name, because answers are never
// validated. Types are keyed by name for revisar to look up.
EsquemaServicio esquema(const ServicioSoap& s) {
    const bool recargas = s.ruta == QLatin1String("/recargas");
    EsquemaServicio e;
    e.espacioNombres = s.espacioNombres;
    for (const Tipo& t : recargas ? tiposRecargas() : tiposPublicos())
        e.tipos.insert(QString::fromLatin1(t.nombre), secuencia(t.campos));
    for (const Operacion& o : recargas ? operacionesRecargas() : operacionesPublicos())
        e.entradas.insert(QString::fromLatin1(o.nombre), secuencia(o.entradas));
    return e;
}

// Builds the document in WSDL order: schema, messages, portType, binding, service. Each variant
// changes one part: it drops soapAction, drops the address, adds a port or adds a service.
QString wsdl(const ServicioSoap& s, const QString& base, VarianteWsdl v) {
    const bool recargas = s.ruta == QLatin1String("/recargas");
    const QList<Operacion> ops = recargas ? operacionesRecargas() : operacionesPublicos();
    const QList<Tipo> tipos = recargas ? tiposRecargas() : tiposPublicos();

    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<definitions name=\"%1\" targetNamespace=\"%2\" xmlns:tns=\"%2\"\n"
                               "    xmlns=\"http://schemas.xmlsoap.org/wsdl/\"\n"
                               "    xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"\n"
                               "    xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                               "  <types>\n"
                               "    <xs:schema targetNamespace=\"%2\" elementFormDefault=\"qualified\">\n")
                    .arg(s.servicio, s.espacioNombres);
    // Complex types come first, each with its fields inside an xs:sequence indented ten spaces.
    for (const Tipo& t : tipos)
        x += QStringLiteral(
                 "      <xs:complexType name=\"%1\">\n        <xs:sequence>\n%2        </xs:sequence>\n"
                 "      </xs:complexType>\n")
                 .arg(QString::fromLatin1(t.nombre), campos(t.campos, 10));
    // Each operation yields a request element named after it and an answer element. The answer's
    // fields pass through comoSalidas, so its plain outputs become optional and nillable.
    for (const Operacion& o : ops) {
        const QString n = QString::fromLatin1(o.nombre);
        // The answer element of Ping is "Pong", as the network names it.
        const QString respuesta =
            n == QLatin1String("Ping") ? QStringLiteral("Pong") : n + QStringLiteral("Response");
        x += QStringLiteral(
                 "      <xs:element name=\"%1\">\n        <xs:complexType>\n          <xs:sequence>\n%2"
                 "          </xs:sequence>\n        </xs:complexType>\n      </xs:element>\n")
                 .arg(n, campos(o.entradas, 12));
        x += QStringLiteral(
                 "      <xs:element name=\"%1\">\n        <xs:complexType>\n          <xs:sequence>\n%2"
                 "          </xs:sequence>\n        </xs:complexType>\n      </xs:element>\n")
                 .arg(respuesta, campos(comoSalidas(o.salidas), 12));
    }
    x += QStringLiteral("    </xs:schema>\n  </types>\n");
    // The answer message is still named after the operation plus Response for Ping, with its part
    // pointing at the Pong element. The portType below refers to the messages by these names.
    for (const Operacion& o : ops) {
        const QString n = QString::fromLatin1(o.nombre);
        const QString respuesta =
            n == QLatin1String("Ping") ? QStringLiteral("Pong") : n + QStringLiteral("Response");
        x += QStringLiteral(
                 "  <message name=\"%1Request\"><part name=\"parameters\" element=\"tns:%1\"/></message>\n"
                 "  <message name=\"%1Response\"><part name=\"parameters\" element=\"tns:%2\"/></message>\n")
                 .arg(n, respuesta);
    }
    x += QStringLiteral("  <portType name=\"%1\">\n").arg(s.interfaz);
    for (const Operacion& o : ops)
        x += QStringLiteral("    <operation name=\"%1\"><input message=\"tns:%1Request\"/>"
                            "<output message=\"tns:%1Response\"/></operation>\n")
                 .arg(QString::fromLatin1(o.nombre));
    x += QStringLiteral("  </portType>\n");
    x += QStringLiteral(
             "  <binding name=\"%1binding\" type=\"tns:%1\">\n"
             "    <soap:binding style=\"document\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n")
             .arg(s.interfaz);
    for (const Operacion& o : ops) {
        const QString n = QString::fromLatin1(o.nombre);
        // SinAccion drops soapAction from every operation; otherwise the action text comes from
        // s.accion for the operation name.
        const QString accion =
            v == VarianteWsdl::SinAccion
                ? QStringLiteral("<soap:operation style=\"document\"/>")
                : QStringLiteral("<soap:operation soapAction=\"%1\" style=\"document\"/>").arg(s.accion(n));
        x += QStringLiteral("    <operation name=\"%1\">\n      %2\n"
                            "      <input><soap:body use=\"literal\"/></input>\n"
                            "      <output><soap:body use=\"literal\"/></output>\n    </operation>\n")
                 .arg(n, accion);
    }
    x += QStringLiteral("  </binding>\n");
    // The address is the base followed by the service route; with SinDireccion the port gets no
    // address element.
    const QString direccion = v == VarianteWsdl::SinDireccion
                                  ? QString()
                                  : QStringLiteral("<soap:address location=\"%1%2\"/>").arg(base, s.ruta);
    const QString puerto = QStringLiteral("    <port name=\"%1\" binding=\"tns:%2binding\">%3</port>\n");
    x += QStringLiteral("  <service name=\"%1\">\n").arg(s.servicio);
    x += puerto.arg(s.puerto, s.interfaz, direccion);
    // DosPuertos adds a port named like the first with a 2 appended, sharing its binding and
    // address.
    if (v == VarianteWsdl::DosPuertos) x += puerto.arg(s.puerto + QStringLiteral("2"), s.interfaz, direccion);
    x += QStringLiteral("  </service>\n");
    // DosServicios adds a second service, named with Copia appended, that holds one port identical
    // to the first.
    if (v == VarianteWsdl::DosServicios)
        x += QStringLiteral("  <service name=\"%1Copia\">\n").arg(s.servicio) +
             puerto.arg(s.puerto, s.interfaz, direccion) + QStringLiteral("  </service>\n");
    x += QStringLiteral("</definitions>\n");
    return x;
}
