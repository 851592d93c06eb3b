#pragma once
// Reading XML that came from the network, and the few DOM helpers the client
// shares. Answers and service descriptions are untrusted: nothing they say may
// make the parser open a file or a URL, or expand entities.
#include "RecursosC.h"

#include <QByteArrayView>
#include <QString>

namespace xml {

inline constexpr const char* kSoapEnv = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kWsdl = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr const char* kWsdlSoap = "http://schemas.xmlsoap.org/wsdl/soap/";

// Parses a document without network access and refuses any document type
// declaration: the parser stops at "<!DOCTYPE", before a single entity is
// declared, so external entities and entity bombs never get the chance.
// Returns null and fills `error` when the text is not a plain XML document.
XmlDoc leerSeguro(QByteArrayView datos, QString& error);

QString texto(const xmlChar* s);
// The concatenated text of the node and its descendants (CDATA included).
QString contenido(const xmlNode* nodo);
bool esElemento(const xmlNode* nodo);
// Element with this local name in this namespace (nullptr: any namespace).
bool es(const xmlNode* nodo, const char* espacio, const char* local);
const xmlNode* primerHijoElemento(const xmlNode* nodo);
const xmlNode* siguienteElemento(const xmlNode* nodo);
// The value of an unqualified attribute, or a null QString when absent.
QString atributo(const xmlNode* nodo, const char* nombre);

} // namespace xml
