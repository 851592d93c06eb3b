/*
 * Looks up, edits and writes out the element tree, and builds one from a request body. The lookups
 * return the first direct child that matches. The three edits walk the whole subtree and return
 * how many elements they changed. leerXml keeps a stack of open elements and attaches each one to
 * its parent when it closes. serializar writes the tree back with two spaces per level.
 */
#include "NodoXml.h"

#include <QXmlStreamReader>

// Only direct children are searched, in document order; null means there is none. The pointer
// points into hijos, so any later change to that list can leave it dangling.
const NodoXml* NodoXml::hijo(const QString& n) const {
    for (const NodoXml& h : hijos)
        if (h.nombre == n) return &h;
    return nullptr;
}

QString NodoXml::textoDe(const QString& n) const {
    const NodoXml* h = hijo(n);
    return h ? h->texto : QString();
}

// Both the namespace and the local name must match, so an unprefixed attribute is found only with
// an empty espacio.
const NodoXml::Atributo* NodoXml::atributo(const QString& espacio, const QString& n) const {
    for (const Atributo& a : atributos)
        if (a.nombre == n && a.espacioNombres == espacio) return &a;
    return nullptr;
}

// Walks backwards so that removeAt does not shift children still to be visited. A matched element
// goes whole, so its own descendants are neither searched nor counted. For example, an Item that
// contains another Item counts as 1.
int NodoXml::quitar(const QString& n) {
    int cuenta = 0;
    for (qsizetype i = hijos.size() - 1; i >= 0; --i) {
        if (hijos[i].nombre == n) {
            hijos.removeAt(i);
            ++cuenta;
        } else {
            cuenta += hijos[i].quitar(n);
        }
    }
    return cuenta;
}

// A copy is inserted right after each match, and i steps over it. The copy is therefore not
// duplicated again, and the matched element's children are not visited. The copy's text is
// valorCopia when given, otherwise the original text plus " (repetido)"; its children keep their
// own text.
int NodoXml::duplicar(const QString& n, const QString* valorCopia) {
    int cuenta = 0;
    for (qsizetype i = 0; i < hijos.size(); ++i) {
        if (hijos[i].nombre == n) {
            NodoXml copia = hijos[i];
            copia.texto = valorCopia ? *valorCopia : copia.texto + QStringLiteral(" (repetido)");
            hijos.insert(i + 1, copia);
            ++i;
            ++cuenta;
        } else {
            cuenta += hijos[i].duplicar(n, valorCopia);
        }
    }
    return cuenta;
}

// Only leaves of that name get the new text. An element of that name that has children is
// descended into instead, so its matching leaves change.
int NodoXml::ponerTexto(const QString& n, const QString& valor) {
    int cuenta = 0;
    for (NodoXml& h : hijos) {
        if (h.nombre == n && h.hijos.isEmpty()) {
            h.texto = valor;
            ++cuenta;
        } else {
            cuenta += h.ponerTexto(n, valor);
        }
    }
    return cuenta;
}

namespace {

// Replaces the four characters that would break element text or a double-quoted attribute; an
// apostrophe passes through unchanged.
QString escapar(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            r += QLatin1String("&amp;");
            break;
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        case '"':
            r += QLatin1String("&quot;");
            break;
        default:
            r += c;
        }
    }
    return r;
}

// Blank as XML counts it: spaces, tabs and line ends only.
bool esBlanco(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            return false;
    return true;
}

} // namespace

// Text is written only for a leaf, so an element with children drops its texto. A leaf with empty
// text becomes self-closing. A null espacioNombres writes no xmlns, but an empty non-null one
// writes xmlns="". For example, sangria 2 puts four spaces before the tag.
QString NodoXml::serializar(int sangria) const {
    const QString pad(sangria * 2, QLatin1Char(' '));
    QString s = pad + QLatin1Char('<') + nombre;
    if (!espacioNombres.isNull()) s += QStringLiteral(" xmlns=\"%1\"").arg(escapar(espacioNombres));
    if (hijos.isEmpty()) {
        if (texto.isEmpty()) return s + QStringLiteral("/>\n");
        return s + QLatin1Char('>') + escapar(texto) + QStringLiteral("</") + nombre + QStringLiteral(">\n");
    }
    s += QStringLiteral(">\n");
    for (const NodoXml& h : hijos)
        s += h.serializar(sangria + 1);
    return s + pad + QStringLiteral("</") + nombre + QStringLiteral(">\n");
}

// Start elements are pushed. Character data, CDATA included, is added to the innermost open
// element. An end element pops the top node and appends it to its parent, or makes it the root
// when the stack empties. Comments and processing instructions are skipped.
NodoXml leerXml(const QByteArray& xml, QString* error) {
    QXmlStreamReader r(xml);
    QList<NodoXml> pila;
    NodoXml raiz;
    bool hayRaiz = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (hayRaiz && pila.isEmpty()) break; // a second root makes the document bad
            NodoXml n;
            n.nombre = r.name().toString();
            n.espacioNombres = r.namespaceUri().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                n.atributos.append({a.namespaceUri().toString(), a.name().toString(), a.value().toString()});
            pila.append(n);
        } else if (r.isCharacters() && !pila.isEmpty()) {
            pila.last().texto += r.text();
        } else if (r.isEndElement() && !pila.isEmpty()) {
            NodoXml n = pila.takeLast();
            // Indentation between elements goes; other text stays for the strict checks to see.
            if (!n.hijos.isEmpty() && esBlanco(n.texto)) n.texto.clear();
            if (pila.isEmpty()) {
                raiz = n;
                hayRaiz = true;
            } else {
                pila.last().hijos.append(n);
            }
        }
    }
    // A reader error wins over anything already built: the caller gets an empty node and a message
    // with the line number.
    if (r.hasError()) {
        if (error)
            *error =
                QStringLiteral("XML mal formado (línea %1): %2").arg(r.lineNumber()).arg(r.errorString());
        return {};
    }
    if (!hayRaiz) {
        if (error) *error = QStringLiteral("documento XML vacío");
        return {};
    }
    // The cleared message is how the caller learns the parse succeeded.
    if (error) error->clear();
    return raiz;
}
