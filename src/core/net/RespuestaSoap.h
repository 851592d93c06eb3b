#pragma once
// Decoding of one answer document: a SOAP fault becomes an ErrorRed (Fallo)
// with the fault's text; otherwise the first element of the body is the
// operation's answer, and its outputs are its children by local name.
#include "RecursosC.h"

#include <QByteArrayView>
#include <QString>

class RespuestaSoap {
public:
    // Raises ErrorRed: Fallo for a fault, Respuesta for anything that is not
    // a SOAP envelope with a body. Both are PudoLlegar: there was an answer.
    static RespuestaSoap leer(const QString& operacion, QByteArrayView datos);

    // The answer element, or nullptr when the body holds no element.
    const xmlNode* elemento() const { return elemento_; }

    // Text of the first child element of `padre` with that local name (case
    // counts); an empty text when there is none.
    static QString texto(const xmlNode* padre, const char* nombre);
    // First child element with that local name, or nullptr.
    static const xmlNode* hijo(const xmlNode* padre, const char* nombre);

private:
    XmlDoc doc_;
    const xmlNode* elemento_ = nullptr;
};
