/*
 * Parses untrusted XML through a libxml2 parser context whose DOCTYPE callback aborts the parse.
 * The callback and leerSeguro share a flag through the context's _private pointer. The remaining
 * helpers walk element nodes only and compare names with or without a namespace.
 */
#include "Xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>

namespace xml {
namespace {

using ContextoLector = std::unique_ptr<xmlParserCtxt, CFree<xmlFreeParserCtxt>>;

// Raising the flag and stopping here makes the declaration the last thing the parser reads.
void alEncontrarDoctype(void* contexto, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(contexto);
    *static_cast<bool*>(ctxt->_private) = true;
    xmlStopParser(ctxt);
}

} // namespace

XmlDoc leerSeguro(QByteArrayView datos, QString& error) {
    xmlInitParser();
    // xmlCreateMemoryParserCtxt takes an int length, so anything above INT_MAX is refused rather
    // than truncated.
    if (datos.size() > INT_MAX) {
        error = QStringLiteral("documento demasiado grande");
        return nullptr;
    }
    ContextoLector ctxt(xmlCreateMemoryParserCtxt(datos.data(), static_cast<int>(datos.size())));
    if (!ctxt) {
        error = QStringLiteral("documento vacío o sin memoria para leerlo");
        return nullptr;
    }
    bool conDoctype = false;
    ctxt->_private = &conDoctype;
    ctxt->sax->internalSubset = alEncontrarDoctype;
    // No XML_PARSE_NOENT, DTDLOAD or DTDATTR: nothing is substituted or loaded.
    // No NOBLANKS either: the answer tree decides itself which blanks to drop.
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(ctxt.get());
    // The document is taken out of the context so that it is freed on every return below, the
    // rejections included.
    XmlDoc doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    // Checked first so that a refused declaration gets its own message, whatever state the stopped
    // parse left behind.
    if (conDoctype) {
        error = QStringLiteral("el documento trae una declaración de tipo (DOCTYPE), que no se acepta");
        return nullptr;
    }
    if (!ctxt->wellFormed || !doc || !xmlDocGetRootElement(doc.get())) {
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        error = e && e->message ? QString::fromUtf8(e->message).trimmed()
                                : QStringLiteral("el documento no es XML bien formado");
        // The line is appended only when libxml2 knows it, giving for example " (línea 3)".
        if (e && e->line > 0) error += QStringLiteral(" (línea %1)").arg(e->line);
        return nullptr;
    }
    return doc;
}

QString texto(const xmlChar* s) {
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

QString contenido(const xmlNode* nodo) {
    XmlCadena c(xmlNodeGetContent(nodo));
    return c ? texto(c.get()) : QString(QLatin1String(""));
}

bool esElemento(const xmlNode* nodo) {
    return nodo && nodo->type == XML_ELEMENT_NODE;
}

// With a namespace, only the href is compared, so any prefix bound to the same URI matches. An
// element in no namespace never matches a non-null espacio.
bool es(const xmlNode* nodo, const char* espacio, const char* local) {
    if (!esElemento(nodo) || !xmlStrEqual(nodo->name, BAD_CAST local)) return false;
    if (!espacio) return true;
    return nodo->ns && xmlStrEqual(nodo->ns->href, BAD_CAST espacio);
}

const xmlNode* primerHijoElemento(const xmlNode* nodo) {
    for (const xmlNode* h = nodo ? nodo->children : nullptr; h; h = h->next)
        if (esElemento(h)) return h;
    return nullptr;
}

const xmlNode* siguienteElemento(const xmlNode* nodo) {
    for (const xmlNode* h = nodo ? nodo->next : nullptr; h; h = h->next)
        if (esElemento(h)) return h;
    return nullptr;
}

// xmlGetNoNsProp ignores attributes that are in a namespace, so xsi:nil is not visible through
// this helper.
QString atributo(const xmlNode* nodo, const char* nombre) {
    XmlCadena v(xmlGetNoNsProp(nodo, BAD_CAST nombre));
    return v ? texto(v.get()) : QString();
}

} // namespace xml
