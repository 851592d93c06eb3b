/*
 * Checks that an answer is a SOAP envelope with a body and turns a fault found in the body into an
 * exception. Otherwise it keeps the parsed document inside the returned object, so the answer
 * element pointer stays valid for as long as that object lives.
 */
#include "RespuestaSoap.h"

#include "Xml.h"
#include "common/Errores.h"

namespace {

[[noreturn]] void fallar(const QString& operacion, const QString& texto) {
    throw ErrorRed(ErrorRed::Tipo::Respuesta, QStringLiteral("Respuesta de %1: %2").arg(operacion, texto), 0,
                   ErrorRed::Alcance::PudoLlegar);
}

} // namespace

RespuestaSoap RespuestaSoap::leer(const QString& operacion, QByteArrayView datos) {
    RespuestaSoap r;
    QString error;
    r.doc_ = xml::leerSeguro(datos, error);
    if (!r.doc_) fallar(operacion, error);
    const xmlNode* sobre = xmlDocGetRootElement(r.doc_.get());
    if (!xml::es(sobre, xml::kSoapEnv, "Envelope")) fallar(operacion, QStringLiteral("no es un sobre SOAP"));
    const xmlNode* cuerpo = nullptr;
    for (const xmlNode* h = xml::primerHijoElemento(sobre); h && !cuerpo; h = xml::siguienteElemento(h))
        if (xml::es(h, xml::kSoapEnv, "Body")) cuerpo = h;
    if (!cuerpo) fallar(operacion, QStringLiteral("el sobre no trae cuerpo"));

    // Every body child is checked, so a Fault that follows another element still throws.
    for (const xmlNode* h = xml::primerHijoElemento(cuerpo); h; h = xml::siguienteElemento(h)) {
        if (!xml::es(h, xml::kSoapEnv, "Fault")) continue;
        // faultcode and friends are unqualified children of the Fault.
        QString texto = RespuestaSoap::texto(h, "faultstring");
        // A fault with a blank faultstring reports its faultcode instead, for example "Fallo SOAP
        // sin texto (soap:Server)".
        if (texto.trimmed().isEmpty())
            texto = QStringLiteral("Fallo SOAP sin texto (%1)").arg(RespuestaSoap::texto(h, "faultcode"));
        throw ErrorRed(ErrorRed::Tipo::Fallo, texto, 0, ErrorRed::Alcance::PudoLlegar);
    }
    r.elemento_ = xml::primerHijoElemento(cuerpo);
    return r;
}

const xmlNode* RespuestaSoap::hijo(const xmlNode* padre, const char* nombre) {
    for (const xmlNode* h = xml::primerHijoElemento(padre); h; h = xml::siguienteElemento(h))
        if (xml::es(h, nullptr, nombre)) return h;
    return nullptr;
}

QString RespuestaSoap::texto(const xmlNode* padre, const char* nombre) {
    const xmlNode* h = hijo(padre, nombre);
    // An absent child gives an empty but non-null QString, unlike xml::texto on a null pointer.
    return h ? xml::contenido(h) : QString(QLatin1String(""));
}
