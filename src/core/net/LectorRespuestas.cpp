/*
 * Parses a raw answer into a flat list of labels, each with its depth, and looks values up in that
 * list by label. The capture hook walks the document depth first and swaps the result into the
 * tree the mark selects. Both lookups scan that same tree in order, so the mark must have the same
 * value at capture and at lookup.
 */
#include "LectorRespuestas.h"

#include "Xml.h"
#include "common/Errores.h"
#include "common/Texto1252.h"

namespace {

bool soloEspacios(const xmlChar* s) {
    for (; s && *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
    return true;
}

QString nombreCalificado(const xmlNode* n) {
    const QString local = xml::texto(n->name);
    if (n->ns && n->ns->prefix) return xml::texto(n->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

// The node names a DOM gives to what is not an element or text.
QString nombreDom(const xmlNode* n) {
    switch (n->type) {
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE:
        return xml::texto(n->name);
    default:
        return nombreCalificado(n);
    }
}

// Text sits one level below its element. For example, <Saldo>500</Saldo> under the root gives
// Saldo at level 1 and 500 at level 2, so the label right after an element is its value.
void agregarHijos(ArbolRespuesta& arbol, const xmlNode* padre, int nivel) {
    for (const xmlNode* h = padre->children; h; h = h->next) {
        if (h->type == XML_TEXT_NODE) {
            if (!soloEspacios(h->content)) arbol.agregar(xml::texto(h->content), nivel);
            continue;
        }
        arbol.agregar(h->type == XML_ELEMENT_NODE ? nombreCalificado(h) : nombreDom(h), nivel);
        // Comments, CDATA and instructions carry their text as content, not as
        // child nodes, so only elements recurse.
        if (h->type == XML_ELEMENT_NODE) agregarHijos(arbol, h, nivel + 1);
    }
}

// Only the letters a-z are folded; accented letters must match exactly.
bool mismaEtiqueta(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // Adding 0x20 lowers only A-Z, so SALDO matches saldo but Ú never matches ú.
        if (x >= u'A' && x <= u'Z') x += 0x20;
        if (y >= u'A' && y <= u'Z') y += 0x20;
        if (x != y) return false;
    }
    return true;
}

// The name is compared after going through aWin1252 and back, so only what survives that round
// trip takes part in the match.
QString comoEtiqueta(const QString& nombre) {
    return desdeWin1252(aWin1252(nombre));
}

} // namespace

void LectorRespuestas::HTTPRIO1_RecargasAfterExecute(const QString& operacion, QByteArrayView respuesta) {
    QString error;
    XmlDoc doc = xml::leerSeguro(respuesta, error);
    if (!doc)
        throw ErrorRed(ErrorRed::Tipo::Respuesta,
                       QStringLiteral("La respuesta de %1 no se pudo leer: %2").arg(operacion, error), 0,
                       ErrorRed::Alcance::PudoLlegar);
    // leerSeguro refuses documents without a root element, so raiz is not null here, and a parse
    // failure has already thrown before the current tree is touched.
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    ArbolRespuesta nuevo;
    nuevo.agregar(nombreCalificado(raiz), 0);
    agregarHijos(nuevo, raiz, 1);
    arbolActual().intercambiar(nuevo);
}

QString LectorRespuestas::valornodo(const QString& nombre) const {
    const ArbolRespuesta& arbol = arbolActual();
    const QString buscado = comoEtiqueta(nombre);
    QString resultado;
    // In the top-up tree, two ErrorCodigo elements, the first holding 0 and the second empty, give
    // an empty result, because each match overwrites resultado.
    for (int i = 0; i < arbol.cantidad(); ++i) {
        if (!mismaEtiqueta(arbol.etiqueta(i), buscado)) continue;
        const bool conHijo = arbol.tieneHijo(i);
        if (marca_) {
            if (conHijo) return arbol.etiqueta(i + 1);
        } else {
            resultado = conHijo ? arbol.etiqueta(i + 1) : QString();
        }
    }
    return resultado;
}

QString LectorRespuestas::valorNodoChild(const QString& nombre) const {
    const ArbolRespuesta& arbol = arbolActual();
    const QString buscado = comoEtiqueta(nombre);
    for (int p = 0; p < arbol.cantidad(); ++p) {
        if (mismaEtiqueta(arbol.etiqueta(p), buscado))
            return p + 2 < arbol.cantidad() ? arbol.etiqueta(p + 2) : QString();
    }
    return {};
}

// Two-digit day, month and year, then 24-hour time, then the " - " separator.
QString hora(const QDateTime& momento) {
    return momento.toString(QStringLiteral("dd/MM/yy HH:mm:ss")) + QStringLiteral(" - ");
}

QString hora() {
    return hora(QDateTime::currentDateTime());
}
