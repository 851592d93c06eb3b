/*
 * Routes each request of the simulated network. Paths under /control/ act on the simulator itself.
 * A known service path answers GET ?wsdl with its description and POST with a SOAP operation; any
 * other path gives 404. A SOAP call is parsed, checked, answered by the recharge or
 * public-services state, and then possibly reshaped by a queued fault or one the data attaches.
 * Every non-control request is recorded after its answer is chosen, with credentials masked. It
 * goes both to the JSON list served by /control/log and to the text log.
 */
#include "Simulador.h"

#include "ValidadorPeticion.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// The envelope, Header and Body must carry this namespace; elements in any other namespace are
// skipped when they are looked for.
const QString SoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Wraps body XML that is already indented in an envelope that declares the envelope, xsd and xsi
// prefixes. prefijo renames only the envelope's prefix, which the cuerpo-prefijo fault relies on.
QByteArray sobre(const QString& cuerpo, const QString& prefijo = QStringLiteral("SOAP-ENV")) {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<%1:Envelope xmlns:%1=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                           "  <%1:Body>\n%2  </%1:Body>\n</%1:Envelope>\n")
                .arg(prefijo, cuerpo))
        .toUtf8();
}

// Four spaces deep, so the operation element sits under the Body tag, which sobre indents by two.
QString indentar(const NodoXml& n) {
    return n.serializar(2);
}

// Builds a SOAP 1.1 Fault with a code, a text and a fixed actor. estado is the HTTP status, so
// fallo-soap can send a Fault with 200.
RespuestaHttp falloSoap(int estado, const QString& codigo, const QString& texto) {
    NodoXml f;
    f.nombre = QStringLiteral("SOAP-ENV:Fault");
    f.agregar(QStringLiteral("faultcode"), codigo);
    f.agregar(QStringLiteral("faultstring"), texto);
    f.agregar(QStringLiteral("faultactor"), QStringLiteral("redixo-netsim"));
    RespuestaHttp r;
    r.estado = estado;
    r.cuerpo = sobre(indentar(f));
    return r;
}

RespuestaHttp texto(int estado, const QByteArray& tipo, const QByteArray& cuerpo) {
    RespuestaHttp r;
    r.estado = estado;
    r.tipo = tipo;
    r.cuerpo = cuerpo;
    return r;
}

// What stands in the request log for a credential's value.
const QString Mascara = QStringLiteral("********");

// The opening tag of an element that carries a credential: Clave, Password,
// Contrasena or Contraseña, in any letter case and with any prefix.
const QRegularExpression AperturaCredencial(
    QStringLiteral("<((?:[^\\s<>/:!?]+:)?(?:clave|password|contrase(?:n|\\x{f1})a))(?=[\\s/>])[^<>]*>"),
    QRegularExpression::CaseInsensitiveOption);

// The body with the content of every credential element replaced by the mask;
// the element itself stays, so the log still shows the field was sent. An
// empty one stays empty. The content runs to the element's own closing tag (a
// CDATA section may hold anything, a closing tag too); without one, to the end
// of the body, so a cut request does not leak what follows its opening tag.
QString sinCredenciales(QString cuerpo) {
    qsizetype desde = 0;
    for (;;) {
        const QRegularExpressionMatch apertura = AperturaCredencial.match(cuerpo, desde);
        if (!apertura.hasMatch()) return cuerpo;
        // inicio is just past the > of the opening tag, where the content starts.
        const qsizetype inicio = apertura.capturedEnd();
        // desde moves past each element handled, so the search never finds the same opening tag
        // twice.
        desde = inicio;
        // A self-closing credential element has no content to hide.
        if (apertura.captured().endsWith(QLatin1String("/>"))) continue;
        // The closing tag must repeat the opening name, prefix included, in any letter case.
        // escape makes any special characters in that name match literally.
        const QRegularExpression cierreOCdata(
            QStringLiteral("<!\\[CDATA\\[|</%1\\s*>").arg(QRegularExpression::escape(apertura.captured(1))),
            QRegularExpression::CaseInsensitiveOption);
        qsizetype fin = cuerpo.size();
        // Takes whichever comes first. A closing tag ends the content. A CDATA start makes the
        // scan jump past its ]]>, so a closing tag inside CDATA is masked with the rest. A CDATA
        // that never ends leaves fin at the end of the body.
        for (qsizetype i = inicio;;) {
            const QRegularExpressionMatch m = cierreOCdata.match(cuerpo, i);
            if (!m.hasMatch()) break;
            if (m.captured().startsWith(QLatin1String("</"))) {
                fin = m.capturedStart();
                break;
            }
            i = cuerpo.indexOf(QLatin1String("]]>"), m.capturedEnd());
            if (i < 0) break;
            i += 3;
        }
        if (fin == inicio) continue;
        // Example: in <Clave>abc</Clave>, inicio is at "a" and fin at "</Clave>", so the three
        // characters become the eight-character mask. The search then resumes after the mask.
        cuerpo.replace(inicio, fin - inicio, Mascara);
        desde = inicio + Mascara.size();
    }
}

// The request as the log keeps it: credentials in the body and the value of an
// authorization header masked. Only what is recorded; the network checks the
// request as received.
PeticionHttp paraElRegistro(const PeticionHttp& p) {
    PeticionHttp r = p;
    // Header names match in any letter case, and the whole value is replaced, scheme included.
    for (auto& c : r.cabeceras)
        if (c.first.compare("Authorization", Qt::CaseInsensitive) == 0 ||
            c.first.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0)
            c.second = Mascara.toUtf8();
    // The body is decoded as UTF-8 for the search and encoded again, so bytes that are not valid
    // UTF-8 are logged as replacement characters rather than as sent.
    r.cuerpo = sinCredenciales(QString::fromUtf8(p.cuerpo)).toUtf8();
    return r;
}

} // namespace

Simulador::Simulador(EstadoRed& estado, QTextStream& log) : estado_(estado), log_(log) {}

void Simulador::fijarPuerto(quint16 puerto) {
    // The address written into every description; it names the loopback host, which is the only
    // one the server listens on.
    base_ = QStringLiteral("http://127.0.0.1:%1").arg(puerto);
}

// Splits the target at the first ?, so /recargas?wsdl gives ruta /recargas and consulta wsdl.
// Control requests return before registrar and never appear in the log. Every other request is
// recorded, 404 and 405 included.
RespuestaHttp Simulador::atender(const PeticionHttp& p) {
    const QString destino = QString::fromUtf8(p.ruta);
    const qsizetype q = destino.indexOf(QLatin1Char('?'));
    const QString ruta = q < 0 ? destino : destino.left(q);
    const QString consulta = q < 0 ? QString() : destino.mid(q + 1);

    if (ruta.startsWith(QLatin1String("/control/"))) return control(p, ruta, consulta);

    Atencion at;
    RespuestaHttp r;
    // Both services are rebuilt for the current provider on each request, so their paths follow
    // whatever the state holds at that moment.
    const ServicioSoap recargas = servicioRecargas(estado_.proveedor());
    const ServicioSoap publicos = servicioPublicos(estado_.proveedor());
    const ServicioSoap* s = ruta == recargas.ruta ? &recargas : ruta == publicos.ruta ? &publicos : nullptr;
    if (!s) {
        r = texto(404, "text/plain; charset=utf-8", "no existe " + p.ruta + "\n");
    } else if (p.metodo == "GET" && consulta.compare(QLatin1String("wsdl"), Qt::CaseInsensitive) == 0) {
        r = descripcion(*s, at);
    } else if (p.metodo == "POST") {
        r = soap(*s, p, at);
    } else {
        r = texto(405, "text/plain; charset=utf-8", "use GET ?wsdl o POST\n");
    }
    registrar(p, r, at);
    return r;
}

// Takes the first queued fault, in queue order, whose op and service both match. veces 1 is
// removed as it is taken, veces 3 serves three requests, and veces 0 stays until cleared. The copy
// returned carries the count from before the decrement.
std::optional<Falla> Simulador::tomarFalla(const QString& servicio, const QString& operacion) {
    for (qsizetype i = 0; i < fallas_.size(); ++i) {
        if (!fallas_[i].coincide(servicio, operacion)) continue;
        Falla f = fallas_[i];
        if (fallas_[i].veces > 0 && --fallas_[i].veces == 0) fallas_.removeAt(i);
        return f;
    }
    return std::nullopt;
}

// The service name used for matching is the path without its slash (/servicios gives servicios).
// The operation is "wsdl", so only faults with an empty op or op=wsdl are taken here.
RespuestaHttp Simulador::descripcion(const ServicioSoap& s, Atencion& at) {
    at.operacion = QStringLiteral("wsdl");
    VarianteWsdl v = VarianteWsdl::Normal;
    // A fault taken here is used up even when it does not change a description.
    if (const auto f = tomarFalla(s.ruta.mid(1), at.operacion)) {
        at.falla = f->nombre;
        if (f->nombre == QLatin1String("wsdl-malo"))
            return texto(200, "text/xml; charset=utf-8", "<definitions><esto no es un wsdl");
        if (f->nombre == QLatin1String("wsdl-dos-servicios"))
            v = VarianteWsdl::DosServicios;
        else if (f->nombre == QLatin1String("wsdl-dos-puertos"))
            v = VarianteWsdl::DosPuertos;
        else if (f->nombre == QLatin1String("wsdl-sin-direccion"))
            v = VarianteWsdl::SinDireccion;
        else if (f->nombre == QLatin1String("wsdl-sin-accion"))
            v = VarianteWsdl::SinAccion;
        else {
            // Faults that replace the whole answer return it. For the rest, aplicar gives estado
            // 0, and only lento carries a delay to copy; any other fault leaves the delay at 0 and
            // the normal description goes out.
            RespuestaHttp r = aplicar(*f, {}, at.operacion, at);
            if (r.estado != 0) return r;
            // "lento": the description itself, late.
            RespuestaHttp normal = texto(200, "text/xml; charset=utf-8", wsdl(s, base_, v).toUtf8());
            normal.retrasoMs = r.retrasoMs;
            return normal;
        }
    }
    return texto(200, "text/xml; charset=utf-8", wsdl(s, base_, v).toUtf8());
}

// Checks run in this order: a well-formed SOAP 1.1 envelope, then header entries, then a known
// operation, then content, a single body element, SOAPAction and Content-Type. A broken envelope
// or an unknown operation always fails. The other problems are logged as warnings and fail the
// request only in strict mode.
RespuestaHttp Simulador::soap(const ServicioSoap& s, const PeticionHttp& p, Atencion& at) {
    QString error;
    const NodoXml env = leerXml(p.cuerpo, &error);
    const NodoXml* cabecera = nullptr;
    const NodoXml* cuerpo = nullptr;
    if (error.isEmpty()) {
        if (env.nombre != QLatin1String("Envelope") || env.espacioNombres != SoapEnv)
            error = QStringLiteral("el documento no es un sobre SOAP 1.1");
        // Only the first Header and the first Body in the envelope namespace are used.
        for (const NodoXml& h : env.hijos) {
            if (h.espacioNombres != SoapEnv) continue;
            if (h.nombre == QLatin1String("Header") && !cabecera) cabecera = &h;
            if (h.nombre == QLatin1String("Body") && !cuerpo) cuerpo = &h;
        }
        if (error.isEmpty() && (!cuerpo || cuerpo->hijos.isEmpty()))
            error = QStringLiteral("el sobre no trae cuerpo con una operación");
    }
    if (!error.isEmpty()) {
        // Still let a queued fault for "any request" show, as the network would fail first.
        return falloSoap(500, QStringLiteral("SOAP-ENV:Client"), error);
    }
    // The first Body child is taken as the operation; any extra children are reported by
    // cuerpoConVariosElementos.
    const NodoXml& op = cuerpo->hijos.first();
    at.operacion = op.nombre;
    // Writes and flushes at once, so the warning lands in the text log before the request's own
    // entry, which registrar writes only after the answer is chosen.
    const auto avisar = [this](const QString& problemas) {
        log_ << "  aviso: " << problemas << "\n";
        log_.flush();
    };

    // Header entries come before the body: SOAP 1.1 has a fault code of its own for them.
    if (cabecera) {
        const QString noEntendida = ValidadorPeticion::cabeceraNoEntendida(*cabecera);
        if (!noEntendida.isEmpty()) {
            avisar(noEntendida);
            if (estado_.estricto())
                return falloSoap(500, QStringLiteral("SOAP-ENV:MustUnderstand"), noEntendida);
        }
    }

    QStringList problemas;
    if (!s.operaciones.contains(op.nombre))
        return falloSoap(500, QStringLiteral("SOAP-ENV:Client"),
                         QStringLiteral("operación desconocida en %1: %2").arg(s.interfaz, op.nombre));
    // Content is checked only when the namespace is right, so an operation in the wrong namespace
    // reports a single problem.
    const ValidadorPeticion validador(esquema(s));
    if (op.espacioNombres != s.espacioNombres)
        problemas << QStringLiteral("la operación %1 está en el espacio de nombres \"%2\" y no en \"%3\"")
                         .arg(op.nombre, op.espacioNombres, s.espacioNombres);
    else if (const QString contenido = validador.contenido(op); !contenido.isEmpty())
        problemas << contenido;
    if (const QString varios = ValidadorPeticion::cuerpoConVariosElementos(*cuerpo); !varios.isEmpty())
        problemas << varios;
    // For an action A, the header must read "A" with the quotes; an unquoted value counts as a
    // problem.
    const QString accionEsperada = QLatin1Char('"') + s.accion(op.nombre) + QLatin1Char('"');
    if (!p.tieneCabecera("SOAPAction"))
        problemas << QStringLiteral("falta la cabecera SOAPAction");
    else if (QString::fromUtf8(p.cabecera("SOAPAction")) != accionEsperada)
        problemas << QStringLiteral("SOAPAction %1, se esperaba %2")
                         .arg(QString::fromUtf8(p.cabecera("SOAPAction")), accionEsperada);
    // Only the media type counts: "text/xml; charset=utf-8" and "TEXT/XML" both pass. A missing
    // header gives an empty type, which is a problem.
    const QByteArray tipo = p.cabecera("Content-Type").split(';').first().trimmed().toLower();
    if (tipo != "text/xml")
        problemas << QStringLiteral("Content-Type %1, se esperaba text/xml").arg(QString::fromUtf8(tipo));
    if (!problemas.isEmpty()) {
        avisar(problemas.join(QStringLiteral("; ")));
        if (estado_.estricto())
            return falloSoap(500, QStringLiteral("SOAP-ENV:Client"), problemas.join(QStringLiteral("; ")));
    }

    // The state handles the operation before any fault is considered, so a payment or reversal
    // takes effect even when a fault then breaks or hides its answer. Any name not matched here
    // goes to transaccionesServicio.
    ResultadoOperacion res;
    if (op.nombre == QLatin1String("Ping")) {
        res.respuesta.nombre = QStringLiteral("Pong");
        res.respuesta.espacioNombres = s.espacioNombres;
        // The public-services Ping returns a value, which must be an element.
        if (s.ruta == QLatin1String("/servicios"))
            res.respuesta.agregar(QStringLiteral("Result"), QStringLiteral("Pong"));
    } else if (op.nombre == QLatin1String("ProcesoGeneral")) {
        res = estado_.recargas().procesoGeneral(op, s.espacioNombres);
    } else if (op.nombre == QLatin1String("ConsultarServicio")) {
        res = estado_.servicios().consultarServicio(op, s.espacioNombres);
    } else if (op.nombre == QLatin1String("PagarServicio")) {
        res = estado_.servicios().pagarServicio(op, s.espacioNombres);
    } else if (op.nombre == QLatin1String("ReversarServicio")) {
        res = estado_.servicios().reversarServicio(op, s.espacioNombres);
    } else if (op.nombre == QLatin1String("ReconsultaServicio")) {
        res = estado_.servicios().reconsultaServicio(op, s.espacioNombres);
    } else {
        res = estado_.servicios().transaccionesServicio(op, s.espacioNombres);
    }

    // A queued fault takes precedence over one the data attaches to the phone or key.
    std::optional<Falla> f = tomarFalla(s.ruta.mid(1), op.nombre);
    if (!f) f = res.falla;
    if (f) {
        at.falla = f->nombre;
        RespuestaHttp r = aplicar(*f, res.respuesta, op.nombre, at);
        // estado 0 means the fault does not concern this answer, and the normal envelope follows.
        if (r.estado != 0) return r;
    }
    RespuestaHttp r;
    r.cuerpo = sobre(indentar(res.respuesta));
    return r;
}

// Gives the faulty answer, or one with estado 0 when the fault does not apply
// to this kind of request (a Pong fault on a description, say).
RespuestaHttp Simulador::aplicar(const Falla& f, NodoXml a, const QString& operacion, Atencion& at) {
    // Faults that replace the whole answer come first and also apply to a description. From lento
    // on, the fault edits a, which is a by-value copy, so the state's own result stays unchanged.
    const QString& n = f.nombre;
    if (n == QLatin1String("http500"))
        return falloSoap(500, QStringLiteral("SOAP-ENV:Server"),
                         QStringLiteral("Falla simulada del servidor"));
    if (n == QLatin1String("fallo-soap"))
        return falloSoap(200, QStringLiteral("SOAP-ENV:Server"),
                         QStringLiteral("Falla simulada del servidor"));
    if (n == QLatin1String("http-estado"))
        return texto(f.parametro(QStringLiteral("codigo"), QStringLiteral("503")).toInt(), "text/xml", {});
    if (n == QLatin1String("html"))
        return texto(200, "text/html; charset=utf-8",
                     "<!DOCTYPE html>\n<html><head><title>Error</title></head>"
                     "<body><h1>Servicio no disponible</h1><p>Intente m\xc3\xa1s tarde.</p></body></html>\n");
    if (n == QLatin1String("texto-plano"))
        return texto(200, "text/plain; charset=utf-8", "Servicio no disponible\n");
    if (n == QLatin1String("vacio")) return texto(200, "text/xml; charset=utf-8", {});
    if (n == QLatin1String("cortar")) {
        RespuestaHttp r;
        r.cortar = true;
        return r;
    }

    RespuestaHttp r;
    if (n == QLatin1String("lento")) {
        // The delay is kept within 1 to 600000 ms: an absent ms gives 5000, ms=0 or a non-number
        // gives 1, and ms=900000 gives 600000.
        r.retrasoMs = qBound(1, f.parametro(QStringLiteral("ms"), QStringLiteral("5000")).toInt(), 600000);
        if (operacion == QLatin1String("wsdl")) { // the description itself comes late
            r.estado = 0;
            return r;
        }
        r.cuerpo = sobre(indentar(a));
        return r;
    }
    if (operacion == QLatin1String("wsdl")) {
        r.estado = 0;
        return r;
    }
    QString prefijo = QStringLiteral("SOAP-ENV");
    if (n == QLatin1String("xml-malo")) {
        const QByteArray completo = sobre(indentar(a));
        // Keeps the first half of the envelope's bytes, so a 400-byte envelope becomes its first
        // 200 and the XML ends mid-document.
        r.cuerpo = completo.left(completo.size() / 2);
        return r;
    }
    if (n == QLatin1String("pong-prefijo") && a.nombre == QLatin1String("Pong")) {
        NodoXml nuevo = a;
        nuevo.nombre = QStringLiteral("ns1:Pong xmlns:ns1=\"%1\"").arg(a.espacioNombres);
        nuevo.espacioNombres = QString();
        // serializar writes the closing tag from nombre; build it by hand instead.
        QString hijos;
        // Children are written three levels deep, one below the hand-written Pong at four spaces.
        // The namespace moves to an ns1 prefix instead of a default declaration.
        for (const NodoXml& h : a.hijos)
            hijos += h.serializar(3);
        r.cuerpo = sobre(QStringLiteral("    <ns1:Pong xmlns:ns1=\"%1\">\n%2    </ns1:Pong>\n")
                             .arg(a.espacioNombres, hijos));
        return r;
    }
    if (n == QLatin1String("pong-otro"))
        a.nombre = QStringLiteral("Ping");
    else if (n == QLatin1String("pong-vacio"))
        a.hijos.clear();
    else if (n == QLatin1String("cuerpo-prefijo"))
        prefijo = QStringLiteral("soap");
    else if (n == QLatin1String("sin-elementos") || n == QLatin1String("no-numerico") ||
             n == QLatin1String("duplicado")) {
        // Reads elementos as a comma list: empty parts are skipped and each name is trimmed, so
        // "A,, B" names A and B.
        QStringList elementos =
            f.parametro(QStringLiteral("elementos")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (n == QLatin1String("sin-elementos")) {
            // With no list, sin-elementos strips every child of the answer element.
            if (elementos.isEmpty()) a.hijos.clear();
            for (const QString& e : elementos)
                a.quitar(e.trimmed());
        } else if (n == QLatin1String("no-numerico")) {
            // Without a list, no-numerico targets the operation's numeric outputs, and without
            // valor it writes 12a.
            if (elementos.isEmpty()) elementos = EstadoRed::salidasNumericas(operacion);
            for (const QString& e : elementos)
                a.ponerTexto(e.trimmed(), f.parametro(QStringLiteral("valor"), QStringLiteral("12a")));
        } else {
            // Without a list, duplicado targets the error-description elements. A valor that is
            // present, even empty, becomes each copy's text; without one, the copies get the
            // suffix.
            if (elementos.isEmpty()) elementos = {QStringLiteral("ErrorDes"), QStringLiteral("ErrorDesc")};
            const bool hayValor = f.parametros.contains(QStringLiteral("valor"));
            const QString valor = f.parametro(QStringLiteral("valor"));
            for (const QString& e : elementos)
                a.duplicar(e.trimmed(), hayValor ? &valor : nullptr);
        }
    } else if (n.startsWith(QLatin1String("wsdl-")) || n.startsWith(QLatin1String("pong-"))) {
        r.estado = 0; // a description fault or a Pong fault on another operation: answer normally
        at.falla.clear();
        return r;
    }
    r.cuerpo = sobre(indentar(a), prefijo);
    return r;
}

// POST /control/falla queues a fault, and nombre=ninguna clears the queue instead. GET
// /control/log returns entries numbered desde or later. POST /control/log/borrar empties the log.
// POST /control/reiniciar resets the data, the faults and the log. Any other path or method gives
// 404.
RespuestaHttp Simulador::control(const PeticionHttp& p, const QString& ruta, const QString& consulta) {
    const QUrlQuery q(consulta);
    const auto ok = [] { return texto(200, "text/plain; charset=utf-8", "ok\n"); };
    if (ruta == QLatin1String("/control/falla") && p.metodo == "POST") {
        const QString nombre = q.queryItemValue(QStringLiteral("nombre"), QUrl::FullyDecoded);
        // ninguna is tested before the known-name check because it is not a fault name.
        if (nombre == QLatin1String("ninguna")) {
            fallas_.clear();
            return ok();
        }
        if (!Falla::conocida(nombre))
            return texto(400, "text/plain; charset=utf-8", "falla desconocida: " + nombre.toUtf8() + "\n");
        Falla f;
        f.nombre = nombre;
        f.op = q.queryItemValue(QStringLiteral("op"), QUrl::FullyDecoded);
        f.servicio = q.queryItemValue(QStringLiteral("servicio"), QUrl::FullyDecoded);
        bool vecesOk = true;
        // veces must be a whole number of at least 0: veces=abc or veces=-1 gives 400, and an
        // absent veces keeps 1.
        if (q.hasQueryItem(QStringLiteral("veces")))
            f.veces = q.queryItemValue(QStringLiteral("veces")).toInt(&vecesOk);
        if (!vecesOk || f.veces < 0) return texto(400, "text/plain; charset=utf-8", "veces inválido\n");
        // Only these four parameters are kept; any other query item is ignored.
        for (const char* k : {"ms", "codigo", "elementos", "valor"})
            if (q.hasQueryItem(QLatin1String(k)))
                f.parametros.insert(QLatin1String(k), q.queryItemValue(QLatin1String(k), QUrl::FullyDecoded));
        fallas_.append(f);
        return ok();
    }
    if (ruta == QLatin1String("/control/log") && p.metodo == "GET") {
        // A missing or non-numeric desde reads as 0, which returns every entry; desde=5 returns
        // entries 5 onward.
        const int desde = q.queryItemValue(QStringLiteral("desde")).toInt();
        QJsonArray lista;
        for (const QJsonValue& v : registro_)
            if (v.toObject().value(QLatin1String("n")).toInt() >= desde) lista.append(v);
        return texto(
            200, "application/json",
            QJsonDocument(QJsonObject{{QStringLiteral("peticiones"), lista}}).toJson(QJsonDocument::Compact));
    }
    if (ruta == QLatin1String("/control/log/borrar") && p.metodo == "POST") {
        registro_ = QJsonArray();
        // Numbering restarts at 1, so a client that polls with desde must start over from 0.
        numero_ = 0;
        return ok();
    }
    if (ruta == QLatin1String("/control/reiniciar") && p.metodo == "POST") {
        estado_.reiniciar();
        fallas_.clear();
        registro_ = QJsonArray();
        numero_ = 0;
        return ok();
    }
    return texto(404, "text/plain; charset=utf-8", "no existe " + p.ruta + "\n");
}

void Simulador::registrar(const PeticionHttp& recibida, const RespuestaHttp& r, const Atencion& at) {
    // The JSON log and the text log are written from the same masked copy.
    const PeticionHttp p = paraElRegistro(recibida);
    // Entries are numbered from 1, one per request. A cut connection is recorded with estado 0 in
    // the JSON.
    ++numero_;
    QJsonArray cabeceras;
    for (const auto& c : p.cabeceras)
        cabeceras.append(QJsonArray{QString::fromUtf8(c.first), QString::fromUtf8(c.second)});
    const QString cuerpo = QString::fromUtf8(p.cuerpo);
    registro_.append(QJsonObject{{QStringLiteral("n"), numero_},
                                 {QStringLiteral("metodo"), QString::fromUtf8(p.metodo)},
                                 {QStringLiteral("ruta"), QString::fromUtf8(p.ruta)},
                                 {QStringLiteral("version"), QString::fromUtf8(p.version)},
                                 {QStringLiteral("cabeceras"), cabeceras},
                                 {QStringLiteral("cuerpo"), cuerpo},
                                 {QStringLiteral("operacion"), at.operacion},
                                 {QStringLiteral("estado"), r.cortar ? 0 : r.estado},
                                 {QStringLiteral("falla"), at.falla}});

    log_ << "=== " << numero_ << ' ' << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << ' '
         << p.metodo << ' ' << p.ruta << ' ' << p.version << '\n';
    for (const auto& c : p.cabeceras)
        log_ << c.first << ": " << c.second << '\n';
    // A newline is added only when the body lacks one, so entries stay separated by a blank line.
    if (!p.cuerpo.isEmpty()) log_ << '\n' << cuerpo << (cuerpo.endsWith(QLatin1Char('\n')) ? "" : "\n");
    log_ << "--> " << (r.cortar ? QStringLiteral("conexión cortada") : QString::number(r.estado))
         << (at.operacion.isEmpty() ? QString() : QStringLiteral(" ") + at.operacion)
         << (at.falla.isEmpty() ? QString() : QStringLiteral(" [falla ") + at.falla + QStringLiteral("]"))
         << (r.retrasoMs > 0 ? QStringLiteral(" tras %1 ms").arg(r.retrasoMs) : QString()) << "\n\n";
    // Flushing after each entry keeps the text log current while the simulator runs.
    log_.flush();
}
