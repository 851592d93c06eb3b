#pragma once
#include "NodoXml.h"
#include "Wsdl.h"

// What a SOAP server generated from the service description refuses in a
// request: header entries it must understand, more than one element in the
// body, and an operation element whose content does not follow the schema
// (names, namespaces, order, presence, repetition, nil, text where structure
// goes and the reverse, foreign attributes). Each check gives the first
// problem found, naming the element, or an empty text.
class ValidadorPeticion {
public:
    explicit ValidadorPeticion(EsquemaServicio esquema) : esquema_(std::move(esquema)) {}

    // The server understands no header entry, so one addressed to it that
    // demands to be understood is refused.
    static QString cabeceraNoEntendida(const NodoXml& cabecera);
    static QString cuerpoConVariosElementos(const NodoXml& cuerpo);
    // The operation element, already known to be one of the service's, in its namespace.
    QString contenido(const NodoXml& operacion) const;

private:
    // `padre` is the path of the enclosing element, for the messages.
    QString revisar(const NodoXml& n, const ElementoEsquema& d, const QString& padre) const;
    // contenido: the sequence of a structure; null for text.
    QString revisarNodo(const NodoXml& n, bool anulable, const Secuencia* contenido,
                        const QString& padre) const;
    QString revisarSecuencia(const QList<NodoXml>& hijos, const Secuencia& s, const QString& ruta) const;
    QString espacioDe(const ElementoEsquema& e) const;

    EsquemaServicio esquema_;
};
