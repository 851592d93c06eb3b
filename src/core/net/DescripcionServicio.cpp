/*
 * Reads a WSDL into what the SOAP client needs: the single service, its single port and SOAP
 * address, and, for each operation of that port's binding, the soapAction and input body
 * namespace. Parsing goes through xml::leerSeguro, and every structural problem raises ErrorRed of
 * type Descripcion. Each lookup walks direct element children only, never deeper descendants.
 */
#include "DescripcionServicio.h"

#include "Xml.h"
#include "common/Errores.h"

namespace {

[[noreturn]] void fallar(const QString& texto) {
    throw ErrorRed(ErrorRed::Tipo::Descripcion, QStringLiteral("Descripción del servicio: ") + texto);
}

// "tns:Nombre" -> "Nombre"; the binding is looked up by local name only.
QString parteLocal(const QString& qname) {
    // Without a colon indexOf gives -1, so mid(0) keeps the whole name: "Nombre" stays "Nombre".
    return qname.mid(qname.indexOf(QLatin1Char(':')) + 1);
}

// The first matching direct child wins; later matches are ignored.
const xmlNode* hijo(const xmlNode* padre, const char* espacio, const char* local) {
    for (const xmlNode* h = xml::primerHijoElemento(padre); h; h = xml::siguienteElemento(h))
        if (xml::es(h, espacio, local)) return h;
    return nullptr;
}

} // namespace

DescripcionServicio DescripcionServicio::leer(QByteArrayView wsdl) {
    QString error;
    XmlDoc doc = xml::leerSeguro(wsdl, error);
    if (!doc) fallar(error);
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (!xml::es(raiz, xml::kWsdl, "definitions")) fallar(QStringLiteral("el documento no es un WSDL"));

    DescripcionServicio d;
    const xmlNode* servicio = nullptr;
    int servicios = 0;
    // Every service is counted, not just the first, so a WSDL with two services fails instead of
    // picking one.
    for (const xmlNode* h = xml::primerHijoElemento(raiz); h; h = xml::siguienteElemento(h))
        if (xml::es(h, xml::kWsdl, "service")) {
            servicio = h;
            ++servicios;
        }
    if (servicios != 1) fallar(QStringLiteral("se esperaba un solo servicio y hay %1").arg(servicios));
    d.espacioDestino_ = xml::atributo(raiz, "targetNamespace");
    d.servicio_ = xml::atributo(servicio, "name");

    const xmlNode* puerto = nullptr;
    int puertos = 0;
    for (const xmlNode* h = xml::primerHijoElemento(servicio); h; h = xml::siguienteElemento(h))
        if (xml::es(h, xml::kWsdl, "port")) {
            puerto = h;
            ++puertos;
        }
    if (puertos != 1)
        fallar(QStringLiteral("el servicio %1 debe tener un solo puerto y tiene %2")
                   .arg(d.servicio_)
                   .arg(puertos));
    d.puerto_ = xml::atributo(puerto, "name");

    const xmlNode* direccion = hijo(puerto, xml::kWsdlSoap, "address");
    // A missing soap:address and a blank location both end in the same failure below.
    d.direccion_ = direccion ? xml::atributo(direccion, "location").trimmed() : QString();
    if (d.direccion_.isEmpty()) fallar(QStringLiteral("el puerto %1 no tiene dirección SOAP").arg(d.puerto_));

    // Matched by local name only: binding="tns:Pago" finds the wsdl:binding named "Pago".
    const QString enlace = parteLocal(xml::atributo(puerto, "binding"));
    for (const xmlNode* b = xml::primerHijoElemento(raiz); b; b = xml::siguienteElemento(b)) {
        if (!xml::es(b, xml::kWsdl, "binding") || xml::atributo(b, "name") != enlace) continue;
        for (const xmlNode* op = xml::primerHijoElemento(b); op; op = xml::siguienteElemento(op)) {
            if (!xml::es(op, xml::kWsdl, "operation")) continue;
            Operacion o;
            if (const xmlNode* soapOp = hijo(op, xml::kWsdlSoap, "operation"))
                o.accion = xml::atributo(soapOp, "soapAction");
            if (const xmlNode* entrada = hijo(op, xml::kWsdl, "input"))
                if (const xmlNode* cuerpo = hijo(entrada, xml::kWsdlSoap, "body"))
                    o.espacioNombres = xml::atributo(cuerpo, "namespace");
            const QString nombre = xml::atributo(op, "name");
            // When an operation name repeats, the first one in the binding is kept; insert would
            // otherwise replace it.
            if (!d.operaciones_.contains(nombre)) d.operaciones_.insert(nombre, o);
        }
        // Only the first binding with that name is read. When none matches, operaciones_ stays
        // empty and every operation gets an empty action.
        break;
    }
    return d;
}
