/*
 * Checks a parsed SOAP request against the schema the validator holds and returns the first
 * problem found as a Spanish message, or an empty string. The two static checks look only at the
 * header entries and at how many children the body has. contenido looks the operation up by name
 * and then descends through the request. revisar turns a schema element into a sequence, or into
 * text. revisarNodo checks attributes, nil and whether the element holds text or structure.
 * revisarSecuencia places each child in a slot of the sequence and recurses through revisar.
 */
#include "ValidadorPeticion.h"

namespace {

const QString SoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString Xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString ActorSiguiente = QStringLiteral("http://schemas.xmlsoap.org/soap/actor/next");

// Builds the element path used in messages: "" and "A" give "A", while "A" and "B" give "A/B".
QString ruta(const QString& padre, const QString& nombre) {
    return padre.isEmpty() ? nombre : padre + QLatin1Char('/') + nombre;
}

// An absent attribute counts as false, and only "true" or "1" after trimming count as true, so
// "TRUE" is false.
bool verdadero(const NodoXml::Atributo* a) {
    const QString v = a ? a->valor.trimmed() : QString();
    return v == QLatin1String("true") || v == QLatin1String("1");
}

bool esNulo(const NodoXml& n) {
    return verdadero(n.atributo(Xsi, QStringLiteral("nil")));
}

// A negative maximo means unbounded, so a list already holding 5 items still takes a sixth, while
// a 1..1 slot with count 1 takes no more.
bool tomaOtro(const Particula& p, int cuenta) {
    return p.maximo < 0 || cuenta < p.maximo;
}

// Gives the first option's name for messages, so the slot must have at least one option.
QString nombreDe(const Particula& p) {
    return p.opciones.first().nombre;
}

// Finds the first slot that declares the name in any namespace, or returns -1; this lets
// revisarSecuencia tell an unknown element from one in the wrong place or namespace.
qsizetype lugarDeclarado(const Secuencia& s, const QString& nombre) {
    for (qsizetype i = 0; i < s.size(); ++i)
        for (const ElementoEsquema& e : s[i].opciones)
            if (e.nombre == nombre) return i;
    return -1;
}

QString enEspacio(const QString& ns) {
    return ns.isEmpty() ? QStringLiteral("sin espacio de nombres")
                        : QStringLiteral("en el espacio de nombres \"%1\"").arg(ns);
}

} // namespace

// Reports the first entry addressed to this server (no actor, an empty actor, or the next-node
// actor) whose mustUnderstand is "true" or "1"; a mustUnderstand of "0", or none at all, passes.
QString ValidadorPeticion::cabeceraNoEntendida(const NodoXml& cabecera) {
    for (const NodoXml& e : cabecera.hijos) {
        // An entry for another node on the path is not ours to understand.
        const NodoXml::Atributo* actor = e.atributo(SoapEnv, QStringLiteral("actor"));
        if (actor && !actor->valor.trimmed().isEmpty() && actor->valor.trimmed() != ActorSiguiente) continue;
        if (verdadero(e.atributo(SoapEnv, QStringLiteral("mustUnderstand"))))
            return QStringLiteral("la cabecera %1 (%2) pide mustUnderstand y el servicio no la entiende")
                .arg(e.nombre, enEspacio(e.espacioNombres));
    }
    return {};
}

QString ValidadorPeticion::cuerpoConVariosElementos(const NodoXml& cuerpo) {
    // Zero or one child passes; two children A and B give a message listing "A, B" in document
    // order.
    if (cuerpo.hijos.size() < 2) return {};
    QStringList nombres;
    for (const NodoXml& h : cuerpo.hijos)
        nombres << h.nombre;
    return QStringLiteral("el cuerpo trae %1 elementos (%2) y solo cabe el de la operación")
        .arg(cuerpo.hijos.size())
        .arg(nombres.join(QStringLiteral(", ")));
}

QString ValidadorPeticion::contenido(const NodoXml& operacion) const {
    const auto it = esquema_.entradas.constFind(operacion.nombre);
    // An operation name missing from the schema passes here. A known one is checked as a
    // non-nillable structure whose path starts at its own name.
    if (it == esquema_.entradas.constEnd()) return {};
    return revisarNodo(operacion, false, &*it, QString());
}

// Qualified elements belong to the target namespace and unqualified ones to no namespace, so an
// unqualified child must carry an empty namespace to match.
QString ValidadorPeticion::espacioDe(const ElementoEsquema& e) const {
    return e.calificado ? esquema_.espacioNombres : QString();
}

// Only xs:string is text. Any other type name not found among the complex types gets an empty
// sequence, so such an element must be empty: any child is unknown and any text is refused.
QString ValidadorPeticion::revisar(const NodoXml& n, const ElementoEsquema& d, const QString& padre) const {
    if (d.tipo == QLatin1String("xs:string")) return revisarNodo(n, d.anulable, nullptr, padre);
    static const Secuencia vacia;
    const auto it = esquema_.tipos.constFind(d.tipo);
    return revisarNodo(n, d.anulable, it == esquema_.tipos.constEnd() ? &vacia : &*it, padre);
}

QString ValidadorPeticion::revisarNodo(const NodoXml& n, bool anulable, const Secuencia* contenido,
                                       const QString& padre) const {
    const QString aqui = ruta(padre, n.nombre);
    for (const NodoXml::Atributo& a : n.atributos) {
        // xsi:type and the schema locations add nothing the description does not say.
        const bool deXsi = a.espacioNombres == Xsi &&
                           (a.nombre == QLatin1String("nil") || a.nombre == QLatin1String("type") ||
                            a.nombre == QLatin1String("schemaLocation") ||
                            a.nombre == QLatin1String("noNamespaceSchemaLocation"));
        // Any attribute other than the four xsi ones is refused before nil is looked at, so the
        // first bad attribute is the one named.
        if (!deXsi) return QStringLiteral("atributo desconocido %1 en el elemento %2").arg(a.nombre, aqui);
        const QString v = a.valor.trimmed();
        // A "false" or "0" here passes, and the element is then checked as not nil.
        if (a.nombre == QLatin1String("nil") && v != QLatin1String("true") && v != QLatin1String("1") &&
            v != QLatin1String("false") && v != QLatin1String("0"))
            return QStringLiteral("xsi:nil=\"%1\" no es un valor lógico en el elemento %2")
                .arg(a.valor, aqui);
    }
    // A nil element must be declared nillable and be fully empty; its declared content is not
    // checked.
    if (esNulo(n)) {
        if (!anulable) return QStringLiteral("el elemento %1 no admite xsi:nil").arg(aqui);
        if (!n.hijos.isEmpty() || !n.texto.isEmpty())
            return QStringLiteral("el elemento %1 es nulo (xsi:nil) y trae contenido").arg(aqui);
        return {};
    }
    if (!contenido) {
        if (!n.hijos.isEmpty())
            return QStringLiteral("el elemento %1 es de texto y trae el elemento %2")
                .arg(aqui, n.hijos.first().nombre);
        return {};
    }
    if (!n.texto.isEmpty()) return QStringLiteral("el elemento %1 es una estructura y trae texto").arg(aqui);
    return revisarSecuencia(n.hijos, *contenido, aqui);
}

// The sequence has no two places an element could both fill, so one pass
// decides: each element goes to the first place from the current one on that
// takes it, passing over places that already have what they need.
QString ValidadorPeticion::revisarSecuencia(const QList<NodoXml>& hijos, const Secuencia& s,
                                            const QString& aqui) const {
    const auto cabe = [this](const NodoXml& h, const Particula& p) -> const ElementoEsquema* {
        for (const ElementoEsquema& e : p.opciones)
            if (e.nombre == h.nombre && h.espacioNombres == espacioDe(e)) return &e;
        return nullptr;
    };
    // cuentas[j] counts the children placed in slot j. lugar is the slot of the last placed child,
    // so a repeatable slot can keep taking children.
    QList<int> cuentas(s.size(), 0);
    qsizetype lugar = 0;
    for (qsizetype k = 0; k < hijos.size(); ++k) {
        const NodoXml& h = hijos[k];
        const ElementoEsquema* d = nullptr;
        qsizetype j = lugar;
        // Walks forward from lugar and stops at the first slot that takes the child, or at a
        // required slot still short of its minimum, since that slot may not be skipped. Satisfied
        // slots are passed over, and if the walk runs off the end, d stays null.
        for (; j < s.size(); ++j) {
            if (tomaOtro(s[j], cuentas[j]) && (d = cabe(h, s[j]))) break;
            if (cuentas[j] < s[j].minimo) break;
        }
        if (d) {
            lugar = j;
            ++cuentas[j];
            // A nil sent in the namespace of the element that may not be nil: say where nil goes.
            if (esNulo(h) && !d->anulable)
                for (const ElementoEsquema& e : s[j].opciones)
                    if (e.nombre == h.nombre && e.anulable)
                        return QStringLiteral("el elemento %1 en %2 es nulo (xsi:nil) %3; un %1 nulo va %4")
                            .arg(h.nombre, aqui, enEspacio(h.espacioNombres), enEspacio(espacioDe(e)));
            // The child's own content is checked before its next sibling, so a deeper problem is
            // reported first.
            const QString problema = revisar(h, *d, aqui);
            if (!problema.isEmpty()) return problema;
            continue;
        }

        // The child fits nowhere, so the first slot that declares its name in any namespace
        // decides which message is given.
        const qsizetype declarado = lugarDeclarado(s, h.nombre);
        if (declarado < 0) return QStringLiteral("elemento desconocido %1 en %2").arg(h.nombre, aqui);
        QStringList esperados;
        for (const ElementoEsquema& e : s[declarado].opciones)
            if (e.nombre == h.nombre)
                esperados << (e.calificado ? QLatin1Char('"') + espacioDe(e) + QLatin1Char('"')
                                           : QStringLiteral("sin espacio de nombres"));
        if (!cabe(h, s[declarado]))
            return QStringLiteral("el elemento %1 en %2 está %3; se esperaba %4")
                .arg(h.nombre, aqui, enEspacio(h.espacioNombres), esperados.join(QStringLiteral(" o ")));
        // If that slot is at or before the current one, either it is already full, or the child
        // returns to an earlier slot and is named after the previous child.
        if (declarado <= lugar) {
            if (!tomaOtro(s[declarado], cuentas[declarado]))
                return QStringLiteral("elemento repetido %1 en %2").arg(h.nombre, aqui);
            return QStringLiteral("elemento fuera de orden en %1: %2 llega después de %3")
                .arg(aqui, h.nombre, hijos[k - 1].nombre);
        }
        // A later place: the search stopped at a required one (j) still empty.
        for (qsizetype m = k + 1; m < hijos.size(); ++m)
            if (cabe(hijos[m], s[j]))
                return QStringLiteral("elemento fuera de orden en %1: %2 llega antes de %3")
                    .arg(aqui, h.nombre, nombreDe(s[j]));
        // With required slots A then B, children B, A give "B llega antes de A" from the loop
        // above, and a lone B gives "falta el elemento A".
        return QStringLiteral("falta el elemento %1 en %2").arg(nombreDe(s[j]), aqui);
    }
    // Only slots from lugar on need checking, because the walk never passed an earlier slot that
    // was still below its minimum.
    for (qsizetype j = lugar; j < s.size(); ++j)
        if (cuentas[j] < s[j].minimo)
            return QStringLiteral("falta el elemento %1 en %2").arg(nombreDe(s[j]), aqui);
    return {};
}
