#include "Wsdl.h"

namespace {

// Inputs of every operation, as (name, type) pairs; outputs likewise. Types
// without the xs: prefix are complex types of the target namespace.
struct Parte {
    const char* nombre;
    const char* tipo;
};
struct Operacion {
    const char* nombre;
    QList<Parte> entradas;
    QList<Parte> salidas;
};

const QList<Parte> SalidasProcesoGeneral = {
    {"Operacion", "xs:string"},     {"Servicio", "xs:string"},       {"Telefono", "xs:string"},
    {"Monto", "xs:string"},         {"Vendedor", "xs:string"},       {"Documento", "xs:string"},
    {"Fecha", "xs:string"},         {"TransProveedor", "xs:string"}, {"Recibo", "xs:string"},
    {"Serie", "xs:string"},         {"Comision", "xs:string"},       {"Saldo", "xs:string"},
    {"ErrorCodigo", "xs:string"},   {"ErrorDes", "xs:string"},       {"RecargaEstado", "xs:string"},
    {"RecargaDetalle", "xs:string"}};

QList<Operacion> operacionesRecargas() {
    return {{"Ping", {}, {}},
            {"ProcesoGeneral",
             {{"Seguridad", "tipoSeguridad"}, {"Transaccion", "tipoTransaccion"}},
             SalidasProcesoGeneral}};
}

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

// Complex types: name, then fields; a field named "*X" is a list of X entries.
struct Tipo {
    const char* nombre;
    QList<Parte> campos;
};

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
    const QList<Parte> seguridad = {
        {"Entidad", "xs:string"}, {"Usuario", "xs:string"}, {"Clave", "xs:string"}};
    const QList<Parte> items = {{"*Item", "tipoItem8"}};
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
          {"Adicionales", "tipoAdicionales"}}},
        {"tipoInfoServicio1",
         {{"Llave", "xs:string"},
          {"Servicio", "xs:string"},
          {"Referencia", "xs:string"},
          {"Adicionales", "tipoAdicionales1"}}},
        {"tipoInfoServicio2",
         {{"Servicio", "xs:string"},
          {"TipoLlave", "xs:string"},
          {"Llave", "xs:string"},
          {"Identificador", "xs:string"},
          {"LlavePago", "xs:string"},
          {"TotalPago", "xs:string"},
          {"Referencia", "xs:string"},
          {"Adicional", "tipoAdicional2"}}},
        {"tipoTransaccion",
         {{"Operacion", "xs:string"},
          {"Servicio", "xs:string"},
          {"Telefono", "xs:string"},
          {"Monto", "xs:string"},
          {"Vendedor", "xs:string"},
          {"Documento", "xs:string"},
          {"Fecha", "xs:string"}}},
        {"tipoRecibo",
         {{"LlavePago", "xs:string"},
          {"Numero", "xs:string"},
          {"Nombre", "xs:string"},
          {"Moneda", "xs:string"},
          {"Monto", "xs:string"},
          {"Adicional", "tipoAdicional"}}},
        {"tipoRecibos", {{"*Recibo", "tipoRecibo"}}},
        {"tipoServicioConsultado",
         {{"Servicio", "xs:string"},
          {"TipoLlave", "xs:string"},
          {"Llave", "xs:string"},
          {"Identificacion", "xs:string"},
          {"Nombre", "xs:string"},
          {"InfoServicioAdicional", "tipoInfoServicioAdicional"},
          {"Recibos", "tipoRecibos"}}},
        {"tipoinfoServicios", {{"ServicioConsultado", "tipoServicioConsultado"}}},
        {"tipotransaccionResulta",
         {{"recaudador", "xs:string"},
          {"servicio", "xs:string"},
          {"fechaHora", "xs:string"},
          {"llave", "xs:string"},
          {"factura", "xs:string"},
          {"referencia", "xs:string"},
          {"total", "xs:string"},
          {"comision", "xs:string"},
          {"estado", "xs:string"},
          {"periodo", "xs:string"}}},
        {"tipotransacciones", {{"*transaccionResulta", "tipotransaccionResulta"}}},
        {"tipoSeguridad", seguridad},
    };
    for (const char* n : {"tipoInfoSeguridad", "tipoInfoSeguridad1", "tipoInfoSeguridad2",
                          "tipoInfoSeguridad3", "tipoInfoSeguridad4", "tipoInfoSeguridad5"})
        t.append({n, seguridad});
    for (const char* n :
         {"tipoAdicional", "tipoAdicional1", "tipoAdicional2", "tipoAdicional3", "tipoAdicional4",
          "tipoAdicionales", "tipoAdicionales1", "tipoInfoAdicional", "tipoInfoServicioAdicional"})
        t.append({n, items});
    return t;
}

QString tipoXsd(const char* tipo) {
    const QString t = QString::fromLatin1(tipo);
    return t.startsWith(QLatin1String("xs:")) ? t : QStringLiteral("tns:") + t;
}

QString campos(const QList<Parte>& ps) {
    QString s;
    for (const Parte& p : ps) {
        QString nombre = QString::fromLatin1(p.nombre);
        const bool lista = nombre.startsWith(QLatin1Char('*'));
        if (lista) nombre.remove(0, 1);
        s += QStringLiteral("          <xs:element name=\"%1\" type=\"%2\"%3/>\n")
                 .arg(nombre, tipoXsd(p.tipo),
                      lista ? QStringLiteral(" minOccurs=\"0\" maxOccurs=\"unbounded\"")
                            : QStringLiteral(" minOccurs=\"0\" nillable=\"true\""));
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
    for (const Tipo& t : tipos)
        x += QStringLiteral(
                 "      <xs:complexType name=\"%1\">\n        <xs:sequence>\n%2        </xs:sequence>\n"
                 "      </xs:complexType>\n")
                 .arg(QString::fromLatin1(t.nombre), campos(t.campos));
    for (const Operacion& o : ops) {
        const QString n = QString::fromLatin1(o.nombre);
        // The answer element of Ping is "Pong", as the network names it.
        const QString respuesta =
            n == QLatin1String("Ping") ? QStringLiteral("Pong") : n + QStringLiteral("Response");
        x +=
            QStringLiteral(
                "      <xs:element name=\"%1\">\n        <xs:complexType>\n          <xs:sequence>\n%2"
                "          </xs:sequence>\n        </xs:complexType>\n      </xs:element>\n")
                .arg(
                    n,
                    campos(o.entradas).replace(QLatin1String("          <"), QLatin1String("            <")));
        x += QStringLiteral(
                 "      <xs:element name=\"%1\">\n        <xs:complexType>\n          <xs:sequence>\n%2"
                 "          </xs:sequence>\n        </xs:complexType>\n      </xs:element>\n")
                 .arg(respuesta, campos(o.salidas).replace(QLatin1String("          <"),
                                                           QLatin1String("            <")));
    }
    x += QStringLiteral("    </xs:schema>\n  </types>\n");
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
    const QString direccion = v == VarianteWsdl::SinDireccion
                                  ? QString()
                                  : QStringLiteral("<soap:address location=\"%1%2\"/>").arg(base, s.ruta);
    const QString puerto = QStringLiteral("    <port name=\"%1\" binding=\"tns:%2binding\">%3</port>\n");
    x += QStringLiteral("  <service name=\"%1\">\n").arg(s.servicio);
    x += puerto.arg(s.puerto, s.interfaz, direccion);
    if (v == VarianteWsdl::DosPuertos) x += puerto.arg(s.puerto + QStringLiteral("2"), s.interfaz, direccion);
    x += QStringLiteral("  </service>\n");
    if (v == VarianteWsdl::DosServicios)
        x += QStringLiteral("  <service name=\"%1Copia\">\n").arg(s.servicio) +
             puerto.arg(s.puerto, s.interfaz, direccion) + QStringLiteral("  </service>\n");
    x += QStringLiteral("</definitions>\n");
    return x;
}
