#include "PeticionSoap.h"

#include "RecursosC.h"
#include "Xml.h"
#include "common/Errores.h"

#include <libxml/xmlsave.h>

namespace {

using XmlGuardado = std::unique_ptr<xmlSaveCtxt, CFree<xmlSaveClose>>;

QByteArray utf8(const QString& s) {
    return s.toUtf8();
}

// XML 1.0 has no way to carry most control characters, not even escaped; one
// typed or pasted by the cashier would make the whole request unreadable to
// the network. They travel as '?', like any other character we cannot send.
QByteArray textoXml(const QString& s) {
    QString limpio = s;
    for (QChar& c : limpio) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            c = QLatin1Char('?');
    }
    return limpio.toUtf8();
}
const xmlChar* x(const QByteArray& b) {
    return reinterpret_cast<const xmlChar*>(b.constData());
}

void agregar(xmlNode* padre, xmlNs* espacio, xmlNs* xsi, const ParametroSoap& p) {
    const QByteArray nombre = utf8(p.nombre);
    switch (p.clase) {
    case ParametroSoap::Clase::Texto: {
        // xmlNewTextChild escapes the text; an empty one gives an empty element.
        const QByteArray texto = textoXml(p.texto);
        xmlNewTextChild(padre, espacio, x(nombre), texto.isEmpty() ? nullptr : x(texto));
        break;
    }
    case ParametroSoap::Clase::Estructura: {
        xmlNode* e = xmlNewChild(padre, espacio, x(nombre), nullptr);
        for (const auto& h : p.hijos)
            agregar(e, espacio, xsi, h);
        break;
    }
    case ParametroSoap::Clase::Nulo: {
        // Outside the interface's namespace: the element undeclares the default.
        xmlNode* e = xmlNewChild(padre, nullptr, x(nombre), nullptr);
        xmlNewNs(e, BAD_CAST "", nullptr);
        xmlNewNsProp(e, xsi, BAD_CAST "nil", BAD_CAST "true");
        break;
    }
    }
}

} // namespace

QByteArray PeticionSoap::construir(const QString& operacion, const QString& espacioNombres,
                                   const std::vector<ParametroSoap>& parametros) {
    XmlDoc doc(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode* sobre = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "Envelope", nullptr);
    xmlDocSetRootElement(doc.get(), sobre);
    xmlNs* env = xmlNewNs(sobre, BAD_CAST xml::kSoapEnv, BAD_CAST "SOAP-ENV");
    xmlNewNs(sobre, BAD_CAST xml::kXsd, BAD_CAST "xsd");
    xmlNs* xsi = xmlNewNs(sobre, BAD_CAST xml::kXsi, BAD_CAST "xsi");
    xmlSetNs(sobre, env);
    xmlNode* cuerpo = xmlNewChild(sobre, env, BAD_CAST "Body", nullptr);

    const QByteArray op = utf8(operacion), ns = utf8(espacioNombres);
    xmlNode* elemento = xmlNewChild(cuerpo, nullptr, x(op), nullptr);
    xmlNs* defecto = xmlNewNs(elemento, x(ns), nullptr);
    xmlSetNs(elemento, defecto);
    for (const auto& p : parametros)
        agregar(elemento, defecto, xsi, p);

    // Our own declaration: libxml2 would add encoding="UTF-8" once told to
    // write UTF-8, and without being told it escapes every non-ASCII character.
    XmlBuffer buffer(xmlBufferCreate());
    {
        XmlGuardado guardado(xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL));
        if (!guardado || xmlSaveTree(guardado.get(), sobre) < 0)
            throw ErrorRed(ErrorRed::Tipo::Transporte,
                           QStringLiteral("No se pudo armar la petición %1").arg(operacion));
    }
    QByteArray salida("<?xml version=\"1.0\"?>\n");
    salida.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                  xmlBufferLength(buffer.get()));
    salida.append('\n');
    return salida;
}
