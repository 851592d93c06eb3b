// The simulator itself: what the other tests rely on when they use it as the
// network. Spoken to with plain libcurl and raw sockets, not the module's client.
#include "SimuladorRed.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <curl/curl.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Target namespace of the top-up interface. sobre() makes it the default namespace of the
// operation element, and DescripcionesApuntanAlSimulador expects it as the description's
// targetNamespace.
const QString NsRecargas = QStringLiteral("http://ws.redixo.cr/IXO-KORVANTE/");
// Target namespace of the services interface. Sending a top-up action with this namespace is one
// of the cases RechazaLoQueNoEsDelServicio expects to be answered with a Client fault.
const QString NsServicios = QStringLiteral("http://ws.redixo.cr/IXO-znqIntegraSP/");

// What pedir() collects from one exchange. When the transfer does not complete, rc is the field to
// check, as the cut-connection tests do. The other fields then hold whatever curl reports, usually
// nothing useful.
struct Respuesta {
    long estado = 0;
    QByteArray tipo;
    QByteArray cuerpo;
    // Starts at -1 and is filled from CURLINFO_NUM_CONNECTS. A value of 0 means the request went
    // over a connection that was already open, which the Ping test asserts for its second request.
    long conexionesNuevas = -1;
    CURLcode rc = CURLE_OK;
};

// libcurl write callback that appends each chunk to the QByteArray passed as CURLOPT_WRITEDATA. It
// returns t * n to tell libcurl every byte was taken; any other count would abort the transfer
// with a write error.
size_t juntar(char* d, size_t t, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(d, static_cast<qsizetype>(t * n));
    return t * n;
}

// One curl handle per test, so consecutive requests may reuse the connection.
class Http {
public:
    // The unique_ptr owns the easy handle and runs curl_easy_cleanup when it is destroyed. Moving
    // a fresh Http into place, as in "http = Http()", drops the old handle and, with it, the
    // connections that handle kept open.
    Http() : c_(curl_easy_init(), &curl_easy_cleanup) {}
    // Runs one request on the long-lived handle. A null cuerpo means GET, while any non-null body,
    // even an empty one, means POST. Options persist on the handle between calls, so every call
    // sets again each option that can differ between calls.
    Respuesta pedir(const QString& url, const QByteArray& cuerpo = {},
                    const QList<QByteArray>& cabeceras = {}) {
        Respuesta r;
        const QByteArray u = url.toUtf8();
        curl_easy_setopt(c_.get(), CURLOPT_URL, u.constData());
        // "*" bypasses any proxy taken from the environment, so requests go straight to the local
        // simulator.
        curl_easy_setopt(c_.get(), CURLOPT_NOPROXY, "*");
        curl_easy_setopt(c_.get(), CURLOPT_WRITEFUNCTION, &juntar);
        // The body is collected into this call's Respuesta. r lives until the return, which
        // outlasts curl_easy_perform.
        curl_easy_setopt(c_.get(), CURLOPT_WRITEDATA, &r.cuerpo);
        // Caps each exchange at 60 seconds, so a stalled or cut exchange fails the test instead of
        // hanging it.
        curl_easy_setopt(c_.get(), CURLOPT_TIMEOUT, 60L);
        curl_slist* lista = nullptr;
        for (const QByteArray& h : cabeceras)
            lista = curl_slist_append(lista, h.constData());
        // This is set even when lista is null. That clears any header list a previous call left on
        // the handle.
        curl_easy_setopt(c_.get(), CURLOPT_HTTPHEADER, lista);
        if (cuerpo.isNull()) {
            curl_easy_setopt(c_.get(), CURLOPT_HTTPGET, 1L);
        } else {
            // libcurl does not copy POSTFIELDS data, so cuerpo must stay alive until perform
            // returns; as a reference parameter it does. The explicit size lets bodies that
            // contain NUL bytes go out whole.
            curl_easy_setopt(c_.get(), CURLOPT_POSTFIELDS, cuerpo.constData());
            curl_easy_setopt(c_.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(cuerpo.size()));
        }
        // The result is kept rather than checked. The status, type and connection count are still
        // read, so tests that expect a failure can look at rc alone.
        r.rc = curl_easy_perform(c_.get());
        // The list is freed only after perform, because libcurl keeps the pointer. The handle
        // still refers to the freed list afterwards, which is harmless only because every call
        // sets CURLOPT_HTTPHEADER again before performing.
        curl_slist_free_all(lista);
        curl_easy_getinfo(c_.get(), CURLINFO_RESPONSE_CODE, &r.estado);
        char* tipo = nullptr;
        // The string belongs to the handle and stays valid only until the handle is next used, so
        // it is copied at once. It is null when the answer carried no Content-Type.
        curl_easy_getinfo(c_.get(), CURLINFO_CONTENT_TYPE, &tipo);
        r.tipo = tipo ? QByteArray(tipo) : QByteArray();
        // NUM_CONNECTS counts the new connections this transfer had to open, not the total
        // connections on the handle.
        curl_easy_getinfo(c_.get(), CURLINFO_NUM_CONNECTS, &r.conexionesNuevas);
        return r;
    }

private:
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c_;
};

// Builds a SOAP 1.1 envelope whose body holds one element named operacion, with ns as its default
// namespace and interior as its raw content. The multi-argument arg() fills the three placeholders
// in one pass, so a "%1" inside interior is not expanded again. For example, sobre("Ping",
// NsRecargas) yields an empty Ping element in the top-up namespace.
QByteArray sobre(const QString& operacion, const QString& ns, const QString& interior = {}) {
    return QStringLiteral("<?xml version=\"1.0\"?>\n<SOAP-ENV:Envelope "
                          "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                          "<SOAP-ENV:Body><%1 xmlns=\"%2\">%3</%1></SOAP-ENV:Body></SOAP-ENV:Envelope>")
        .arg(operacion, ns, interior)
        .toUtf8();
}

// Builds the credentials block inside elemento: Seguridad for top-ups, InfoSeguridad for services.
// The default clave is the one these tests treat as correct. Any other, such as "otra", is
// expected to earn ErrorCodigo 10.
QString seguridad(const QString& elemento, const QString& clave = QStringLiteral("Ixó-2014")) {
    return QStringLiteral("<%1><Entidad>1045</Entidad><Usuario>esquina01</Usuario><Clave>%2</Clave></%1>")
        .arg(elemento, clave);
}

// A request the module's client sends, as its golden file holds it.
QByteArray dorado(const QString& nombre) {
    // REDIXO_FIXTURES_DIR is a string literal that joins "/net/" at compile time.
    QFile f(QStringLiteral(REDIXO_FIXTURES_DIR "/net/") + nombre);
    // EXPECT is used because gtest's ASSERT macros only work in functions returning void. A
    // missing file fails the test, and readAll then returns an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

// A request to one operation of either interface, with the action of its description.
Respuesta enviar(Http& http, const SimuladorRed& red, const QString& interfaz, const QString& operacion,
                 const QByteArray& cuerpo) {
    // Only the top-up interface name maps to /recargas; every other name, including a misspelled
    // one, goes to /servicios.
    const QString ruta = interfaz == QLatin1String("IxoIntegraKORVANTE") ? QStringLiteral("/recargas")
                                                                         : QStringLiteral("/servicios");
    // The SOAPAction value is quoted and has the form urn:interface#operation.
    // RechazaLoQueNoEsDelServicio shows that a missing, unquoted or namespace-style action is
    // refused.
    return http.pedir(red.base() + ruta, cuerpo,
                      {"Content-Type: text/xml",
                       "SOAPAction: \"urn:" + interfaz.toUtf8() + "#" + operacion.toUtf8() + "\""});
}

// Texts of every element of that local name, in document order.
QStringList textos(const QByteArray& xml, const QString& nombre) {
    // Matches on the local name only, so prefixed and unprefixed elements count alike.
    // readElementText with IncludeChildElements joins the text of nested children and reads up to
    // the matching end element. A same-named element nested inside a match is therefore not
    // reported on its own.
    QStringList r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == nombre)
            r << x.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return r;
}
// The "<ausente>" sentinel keeps a missing element apart from an empty one. Tests compare against
// it to assert that an element is absent.
QString texto(const QByteArray& xml, const QString& nombre) {
    const QStringList t = textos(xml, nombre);
    return t.isEmpty() ? QStringLiteral("<ausente>") : t.first();
}

// Each transaccionResulta of a TransaccionesServicio answer, field by field.
QList<QMap<QString, QString>> transaccionesDe(const QByteArray& xml) {
    // Each transaccionResulta start opens a new map. Every later start element other than
    // transacciones becomes a field keyed by its local name and valued by its text. Elements
    // before the first transaccionResulta are skipped, so an answer with no results gives an empty
    // list.
    QList<QMap<QString, QString>> r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("transaccionResulta"))
            r.append(QMap<QString, QString>());
        else if (!r.isEmpty() && x.name() != QLatin1String("transacciones"))
            r.last().insert(x.name().toString(), x.readElementText());
    }
    return r;
}

// The qualified name of the first element below the SOAP body, as written.
QString primeroEnCuerpo(const QByteArray& xml) {
    // enCuerpo is reassigned at every start element, so only the element right after Body is
    // returned. It is returned with its prefix as written: "ns1:Pong" and "Pong" differ, which the
    // pong-prefijo fault relies on. If nothing follows Body, the result is an empty string.
    QXmlStreamReader x(xml);
    bool enCuerpo = false;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (enCuerpo) return x.qualifiedName().toString();
        enCuerpo = x.name() == QLatin1String("Body");
    }
    return {};
}

// Each test gets a fresh simulator and a fresh curl handle. Members are destroyed in reverse
// order, so http, and with it its connection, goes away before sim.
class Simulador : public testing::Test {
protected:
    // Any servicio other than "recargas" selects the services interface and namespace.
    Respuesta soap(const QString& servicio, const QString& op, const QString& interior = {}) {
        const bool recargas = servicio == QLatin1String("recargas");
        return enviar(http, sim,
                      recargas ? QStringLiteral("IxoIntegraKORVANTE") : QStringLiteral("ZARAROZUDAVOD"), op,
                      sobre(op, recargas ? NsRecargas : NsServicios, interior));
    }
    // Builds a ProcesoGeneral request. operacion selects Recarga, Saldo or Reconsulta. The test
    // expects a Reconsulta to find an earlier top-up by its Documento, so each top-up in a test is
    // given its own documento.
    Respuesta recarga(const QString& operacion, const QString& telefono, const QString& monto,
                      const QString& documento, const QString& clave = QStringLiteral("Ixó-2014")) {
        return soap(
            QStringLiteral("recargas"), QStringLiteral("ProcesoGeneral"),
            seguridad(QStringLiteral("Seguridad"), clave) +
                QStringLiteral("<Transaccion><Operacion>%1</Operacion><Servicio>1</Servicio>"
                               "<Telefono>%2</Telefono><Monto>%3</Monto><Vendedor>ANA</Vendedor>"
                               "<Documento>%4</Documento><Fecha>05/03/2014</Fecha><Latitud/><Longitud/>"
                               "</Transaccion>")
                    .arg(operacion, telefono, monto, documento));
    }
    // Builds a bill query. Adicionales is written nil and outside the namespace (xmlns=""), the
    // form the strict tests show the simulator accepting. An empty znqRef follows the credentials.
    Respuesta consulta(const QString& servicio, const QString& tipo, const QString& llave) {
        return soap(
            QStringLiteral("servicios"), QStringLiteral("ConsultarServicio"),
            QStringLiteral("<InfoServicio><Servicio>%1</Servicio><TipoLlave>%2</TipoLlave><Llave>%3</Llave>"
                           "<Adicionales xmlns=\"\" xsi:nil=\"true\"/></InfoServicio>")
                    .arg(servicio, tipo, llave) +
                seguridad(QStringLiteral("InfoSeguridad")) + QStringLiteral("<znqRef></znqRef>"));
    }
    // Builds a payment for service 25 with key type 7. total is sent as given, and the tests use
    // it to check how the amount is matched against the bill.
    Respuesta pago(const QString& llave, const QString& llavePago, const QString& total) {
        return soap(
            QStringLiteral("servicios"), QStringLiteral("PagarServicio"),
            QStringLiteral("<InfoServicio><Servicio>25</Servicio><TipoLlave>7</TipoLlave><Llave>%1</Llave>"
                           "<Identificador/><LlavePago>%2</LlavePago><TotalPago>%3</TotalPago><Referencia/>"
                           "<Adicional xmlns=\"\" xsi:nil=\"true\"/></InfoServicio>")
                    .arg(llave, llavePago, total) +
                seguridad(QStringLiteral("InfoSeguridad")));
    }
    // Builds a reversal that names the bill's key and the reference the payment returned.
    Respuesta reversion(const QString& llave, const QString& referencia) {
        return soap(
            QStringLiteral("servicios"), QStringLiteral("ReversarServicio"),
            QStringLiteral("<InfoServicio><Llave>%1</Llave><Servicio>25</Servicio><Referencia>%2</Referencia>"
                           "<Adicionales xmlns=\"\" xsi:nil=\"true\"/></InfoServicio>")
                    .arg(llave, referencia) +
                seguridad(QStringLiteral("InfoSeguridad")));
    }
    // Builds a re-query of a payment by service and reference. Unlike the other service
    // operations, there is no InfoServicio wrapper.
    Respuesta reconsulta(const QString& servicio, const QString& referencia) {
        return soap(
            QStringLiteral("servicios"), QStringLiteral("ReconsultaServicio"),
            QStringLiteral("<Servicio>%1</Servicio><Referencia>%2</Referencia>").arg(servicio, referencia) +
                seguridad(QStringLiteral("InfoSeguridad")));
    }

    // Lists the day's transactions. confirmadas and fecha are sent as given, so the tests can try
    // empty, lowercase and wrongly formatted values.
    Respuesta transacciones(const QString& servicio, const QString& confirmadas, const QString& fecha,
                            const QString& clave = QStringLiteral("Ixó-2014")) {
        return soap(QStringLiteral("servicios"), QStringLiteral("TransaccionesServicio"),
                    QStringLiteral("<CodigoServicio>%1</CodigoServicio><Confirmadas>%2</Confirmadas>"
                                   "<Fecha>%3</Fecha>")
                            .arg(servicio, confirmadas, fecha) +
                        seguridad(QStringLiteral("InfoSeguridad"), clave));
    }

    // Default-constructed. The tests below depend on the state it starts with: the demo payment
    // with reference 600001, the bill keys and the top-up balance.
    SimuladorRed sim;
    Http http;
};

// Checks both descriptions. Each is expected to name a single service and port whose address is
// this simulator's own URL, so a client that follows the description reaches this instance.
TEST_F(Simulador, DescripcionesApuntanAlSimulador) {
    const struct {
        const char* ruta;
        QString ns, servicio, puerto, accionPing;
        int operaciones;
    } casos[] = {
        {"recargas", NsRecargas, "IxoIntegraKORVANTEservice", "IxoIntegraKORVANTEPort",
         "urn:IxoIntegraKORVANTE#Ping", 2},
        {"servicios", NsServicios, "ZARAROZUDAVODservice", "Varu", "urn:ZARAROZUDAVOD#Ping", 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        const Respuesta r = http.pedir(sim.base() + "/" + c.ruta + "?wsdl");
        ASSERT_EQ(r.estado, 200);
        QXmlStreamReader x(r.cuerpo);
        QStringList servicios, puertos, direcciones, acciones;
        QString tns;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("definitions")) tns = a.value("targetNamespace").toString();
            if (x.name() == QLatin1String("service")) servicios << a.value("name").toString();
            if (x.name() == QLatin1String("port")) puertos << a.value("name").toString();
            if (x.name() == QLatin1String("address")) direcciones << a.value("location").toString();
            // Only operation elements that carry soapAction are counted. Those are the binding's
            // operations; the portType's operations have no such attribute.
            if (x.name() == QLatin1String("operation") && a.hasAttribute("soapAction"))
                acciones << a.value("soapAction").toString();
        }
        // An ASSERT inside the loop ends the whole test, so a malformed first description also
        // skips the second.
        ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
        EXPECT_EQ(tns, c.ns);
        EXPECT_EQ(servicios, QStringList{c.servicio});
        EXPECT_EQ(puertos, QStringList{c.puerto});
        EXPECT_EQ(direcciones, QStringList{sim.base() + "/" + c.ruta});
        EXPECT_EQ(acciones.size(), c.operaciones);
        EXPECT_TRUE(acciones.contains(c.accionPing));
    }
}

// Both requests go through the fixture's single handle. The second, to a different route, is
// expected to reuse the first one's connection.
TEST_F(Simulador, PingContestaPongPrimeroEnElCuerpoYReusaLaConexion) {
    const Respuesta a = soap(QStringLiteral("recargas"), QStringLiteral("Ping"));
    const Respuesta b = soap(QStringLiteral("servicios"), QStringLiteral("Ping"));
    EXPECT_EQ(a.estado, 200);
    EXPECT_EQ(primeroEnCuerpo(a.cuerpo), "Pong");
    EXPECT_EQ(primeroEnCuerpo(b.cuerpo), "Pong");
    EXPECT_TRUE(a.cuerpo.contains("<SOAP-ENV:Body>"));
    EXPECT_EQ(textos(b.cuerpo, "Result"), QStringList{"Pong"});
    EXPECT_EQ(b.conexionesNuevas, 0) << "keep-alive: the second request must reuse the connection";
    EXPECT_TRUE(a.tipo.startsWith("text/xml"));
}

// The phone number decides the outcome. documento grows from 1 to 4 in table order, so the
// 88880099 case gets documento 3.
TEST_F(Simulador, RecargasSegunElTelefono) {
    const struct {
        const char* telefono;
        const char* estado; // "<ausente>": no RecargaEstado element
        const char* codigo;
    } casos[] = {{"88881234", "2", "00"},
                 {"88880005", "5", "05"},
                 {"88880099", "99", "99"},
                 {"88880000", "<ausente>", "00"}};
    int documento = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.telefono);
        const Respuesta r = recarga("Recarga", c.telefono, "1000", QString::number(documento++));
        EXPECT_EQ(texto(r.cuerpo, "RecargaEstado"), c.estado);
        EXPECT_EQ(texto(r.cuerpo, "ErrorCodigo"), c.codigo);
        EXPECT_EQ(textos(r.cuerpo, "Saldo").size(), 1);
    }
    // Only the applied top-up took money from the balance.
    EXPECT_EQ(texto(recarga("Saldo", "", "0", "0").cuerpo, "Saldo"), "249000.00");
    // A top-up left unverified reads as applied when re-queried.
    const Respuesta re = recarga("Reconsulta", "88880099", "0", "3");
    // Documento 3 was the 88880099 request, so this re-query is expected to echo that phone
    // number.
    EXPECT_EQ(texto(re.cuerpo, "RecargaEstado"), "2");
    EXPECT_EQ(texto(re.cuerpo, "Telefono"), "88880099");
    // A document that no top-up used is expected to be answered with code 20.
    EXPECT_EQ(texto(recarga("Reconsulta", "", "0", "424242").cuerpo, "ErrorCodigo"), "20");
    // An amount of 99 is expected to be refused with 03 before anything is charged.
    EXPECT_EQ(texto(recarga("Recarga", "88881234", "99", "9").cuerpo, "ErrorCodigo"), "03");
    // A wrong password is expected to give code 10.
    EXPECT_EQ(texto(recarga("Recarga", "88881234", "1000", "10", "otra").cuerpo, "ErrorCodigo"), "10");
}

// Follows one bill through its life: pending, paid, re-queried, reversed, pending again, and gone
// from the books after a reset.
TEST_F(Simulador, UnaFacturaSePagaSeReconsultaYSeReversaUnaVez) {
    const Respuesta c = consulta("25", "7", "22223333");
    EXPECT_EQ(texto(c.cuerpo, "ErrorCodigo"), "00");
    // valornodo takes the first element of a name: the customer's must lead.
    EXPECT_EQ(texto(c.cuerpo, "Nombre"), "MARIA RODRIGUEZ SOTO");
    EXPECT_EQ(texto(c.cuerpo, "Monto"), "12500.00");
    EXPECT_EQ(texto(c.cuerpo, "LlavePago"), "25-22223333-201403");
    EXPECT_TRUE(textos(c.cuerpo, "Nombre").contains("periodo"));

    // 12000.00 against a bill of 12500.00 is expected to give 11. The next line shows "12500"
    // being accepted, so the amounts are compared by value, not as text.
    EXPECT_EQ(texto(pago("22223333", "25-22223333-201403", "12000.00").cuerpo, "ErrorCodigo"), "11");
    const Respuesta p = pago("22223333", "25-22223333-201403", "12500");
    EXPECT_EQ(texto(p.cuerpo, "ErrorCodigo"), "00");
    const QString ref = texto(p.cuerpo, "Referencia");
    // The first payment on a fresh simulator is expected to get reference 700001.
    EXPECT_EQ(ref, "700001");
    EXPECT_EQ(texto(p.cuerpo, "Comision"), "150.00");
    EXPECT_TRUE(textos(p.cuerpo, "Nombre").contains("numerorecibo"));
    // Once the bill is paid, the query is expected to give 08 and a second payment 09.
    EXPECT_EQ(texto(consulta("25", "7", "22223333").cuerpo, "ErrorCodigo"), "08");
    EXPECT_EQ(texto(pago("22223333", "25-22223333-201403", "12500").cuerpo, "ErrorCodigo"), "09");

    const Respuesta rc = reconsulta("25", ref);
    EXPECT_EQ(texto(rc.cuerpo, "ErrorCodigo"), "00");
    EXPECT_EQ(texto(rc.cuerpo, "Referencia"), ref);
    // texto() matches local names exactly, so Referencia2 is looked up on its own and is expected
    // to be absent.
    EXPECT_EQ(texto(rc.cuerpo, "Referencia2"), "<ausente>");
    EXPECT_EQ(texto(rc.cuerpo, "Estado"), "Aplicado");

    EXPECT_EQ(texto(reversion("22223333", ref).cuerpo, "ErrorCodigo"), "00");
    // The same reversal sent twice is expected to succeed only once; the second attempt gives 14.
    EXPECT_EQ(texto(reversion("22223333", ref).cuerpo, "ErrorCodigo"), "14");
    EXPECT_EQ(texto(reconsulta("25", ref).cuerpo, "Estado"), "Reversado");
    EXPECT_EQ(texto(consulta("25", "7", "22223333").cuerpo, "ErrorCodigo"), "00") << "pending again";
    // A reference no payment returned is expected to give 15.
    EXPECT_EQ(texto(reversion("22223333", "123").cuerpo, "ErrorCodigo"), "15");

    // After reiniciar, this test's payment is expected to be unknown while demo reference 600001
    // is still found. The reset goes back to the starting data, not to an empty state.
    sim.reiniciar();
    EXPECT_EQ(texto(reconsulta("25", ref).cuerpo, "ErrorCodigo"), "15");
    EXPECT_EQ(texto(reconsulta("25", "600001").cuerpo, "ErrorCodigo"), "00");
}

// The day's list answers from what happened: a payment shows with the bill's
// data, its reversal hides it from the confirmed list, and the day filters.
TEST_F(Simulador, TransaccionesDelDiaSegunLosPagos) {
    const Respuesta p = pago("22223333", "25-22223333-201403", "12500.00");
    ASSERT_EQ(texto(p.cuerpo, "ErrorCodigo"), "00");
    const QString ref = texto(p.cuerpo, "Referencia"), fechaPago = texto(p.cuerpo, "FechaPago");
    // The first ten characters of FechaPago give the day in the same form the Fecha filter takes.
    const QString dia = fechaPago.left(10);

    const Respuesta t = transacciones("25", "S", dia);
    EXPECT_EQ(texto(t.cuerpo, "ErrorCodigo"), "00");
    EXPECT_EQ(texto(t.cuerpo, "totalTransacciones"), "1");
    const QMap<QString, QString> esperada{{"recaudador", "RED IXO"},
                                          {"servicio", "25"},
                                          {"fechaHora", fechaPago},
                                          {"llave", "22223333"},
                                          {"factura", "25-22223333-201403"},
                                          {"referencia", ref},
                                          {"total", "12500.00"},
                                          {"comision", "150.00"},
                                          {"estado", "A"},
                                          {"periodo", "201403"}};
    // The whole list is compared, so exactly one transaction with exactly these fields must come
    // back. One extra field would fail the test.
    EXPECT_EQ(transaccionesDe(t.cuerpo), (QList<QMap<QString, QString>>{esperada}));

    ASSERT_EQ(texto(reversion("22223333", ref).cuerpo, "ErrorCodigo"), "00");
    const Respuesta confirmadas = transacciones("25", "S", dia);
    EXPECT_EQ(texto(confirmadas.cuerpo, "totalTransacciones"), "0");
    EXPECT_TRUE(transaccionesDe(confirmadas.cuerpo).isEmpty());
    // "N", an empty value and a lowercase "s" are all expected to list the reversed payment with
    // estado R. Only an uppercase "S" restricts the list to confirmed transactions.
    for (const char* todas : {"N", "", "s"}) {
        SCOPED_TRACE(todas);
        const auto lista = transaccionesDe(transacciones("25", QString::fromLatin1(todas), dia).cuerpo);
        ASSERT_EQ(lista.size(), 1);
        EXPECT_EQ(lista[0].value("referencia"), ref);
        EXPECT_EQ(lista[0].value("estado"), "R");
    }

    // The demo's payments made before start are of 28/02/2014, one per service.
    const struct {
        const char *servicio, *fecha;
        QStringList referencias;
    } casos[] = {{"", "28/02/2014", {"600001", "600002"}},
                 {"27", "28/02/2014", {"600002"}},
                 {"25", "27/02/2014", {}},
                 {"25", "", {"600001", ref}}};
    // An empty servicio is expected to mean every service, and an empty fecha any day. So service
    // 25 with no date gives the demo payment first and this test's payment after it.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.servicio) + " " + c.fecha);
        const Respuesta r = transacciones(QString::fromLatin1(c.servicio), "N", QString::fromLatin1(c.fecha));
        QStringList referencias;
        for (const auto& e : transaccionesDe(r.cuerpo))
            referencias << e.value("referencia");
        EXPECT_EQ(referencias, c.referencias);
        EXPECT_EQ(texto(r.cuerpo, "totalTransacciones"), QString::number(c.referencias.size()));
    }
    // The demo's payments carry their own period, not the current bills' period.
    EXPECT_EQ(transaccionesDe(transacciones("", "N", "28/02/2014").cuerpo)[0].value("periodo"), "201402");

    // A wrong password is expected to give code 10 and no list at all.
    const Respuesta ajena = transacciones("25", "N", "", QStringLiteral("otra"));
    EXPECT_EQ(texto(ajena.cuerpo, "ErrorCodigo"), "10");
    EXPECT_TRUE(transaccionesDe(ajena.cuerpo).isEmpty());
    // A date written year-first is expected to be refused with 16.
    EXPECT_EQ(texto(transacciones("25", "N", "2014-02-28").cuerpo, "ErrorCodigo"), "16");
}

// A payment met by "cortar" gets no answer, yet the network applied it: the
// day's list shows it and the bill is no longer pending. The request went once.
TEST_F(Simulador, UnPagoCortadoQuedaAplicado) {
    // Only PagarServicio is cut; the requests after it are served normally.
    sim.falla(QStringLiteral("cortar"), QStringLiteral("PagarServicio"));
    // With a reused connection, libcurl would resend the cut request on a new one, and the
    // simulator would record two payments.
    http = Http(); // a new connection: libcurl resends a request a reused one closed on
    EXPECT_NE(pago("22223333", "25-22223333-201403", "12500.00").rc, CURLE_OK);
    int pagos = 0;
    // The bool comparison adds 0 or 1 per log entry, counting the PagarServicio requests the
    // simulator received.
    for (const QJsonValue& v : sim.peticiones())
        pagos += v.toObject().value("operacion").toString() == QLatin1String("PagarServicio");
    EXPECT_EQ(pagos, 1);

    const auto lista = transaccionesDe(transacciones("25", "S", "").cuerpo);
    // The list holds the demo payment and the cut one, in that order, so the cut one is at index
    // 1.
    ASSERT_EQ(lista.size(), 2) << "the payment made before start and the cut one";
    EXPECT_EQ(lista[1].value("factura"), "25-22223333-201403");
    EXPECT_EQ(lista[1].value("estado"), "A");
    EXPECT_EQ(texto(consulta("25", "7", "22223333").cuerpo, "ErrorCodigo"), "08");
}

// Different keys lead to different codes. An empty key type with a valid key is still expected to
// work, while service 27 accepts key type 5 but not 3.
TEST_F(Simulador, ConsultasQueNoEncuentranFactura) {
    const struct {
        const char *servicio, *tipo, *llave, *codigo;
    } casos[] = {{"25", "7", "20000000", "07"}, {"25", "7", "22225555", "08"}, {"25", "7", "22226666", "12"},
                 {"25", "", "22223333", "00"},  {"27", "5", "1234567", "00"},  {"27", "3", "1234567", "07"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.llave);
        EXPECT_EQ(texto(consulta(c.servicio, c.tipo, c.llave).cuerpo, "ErrorCodigo"), c.codigo);
    }
}

// Each malformed request must be answered with HTTP 500 and a Client fault, not served.
TEST_F(Simulador, RechazaLoQueNoEsDelServicio) {
    const QByteArray ping = sobre(QStringLiteral("Ping"), NsRecargas);
    const struct {
        const char* caso;
        QByteArray cuerpo;
        QList<QByteArray> cabeceras;
    } casos[] = {
        {"sin SOAPAction", ping, {"Content-Type: text/xml"}},
        {"acción por defecto",
         ping,
         {"Content-Type: text/xml", "SOAPAction: \"" + NsRecargas.toUtf8() + "Ping\""}},
        {"acción sin comillas", ping, {"Content-Type: text/xml", "SOAPAction: urn:IxoIntegraKORVANTE#Ping"}},
        {"otro espacio de nombres",
         sobre(QStringLiteral("Ping"), NsServicios),
         {"Content-Type: text/xml", "SOAPAction: \"urn:IxoIntegraKORVANTE#Ping\""}},
        {"no es XML",
         "<SOAP-ENV:Envelope",
         {"Content-Type: text/xml", "SOAPAction: \"urn:IxoIntegraKORVANTE#Ping\""}},
        {"otra operación",
         sobre(QStringLiteral("ConsultarServicio"), NsRecargas),
         {"Content-Type: text/xml", "SOAPAction: \"urn:IxoIntegraKORVANTE#ConsultarServicio\""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // This calls pedir directly, so each case's exact headers are sent, with no SOAPAction
        // added.
        const Respuesta r = http.pedir(sim.base() + "/recargas", c.cuerpo, c.cabeceras);
        EXPECT_EQ(r.estado, 500);
        EXPECT_EQ(texto(r.cuerpo, "faultcode"), "SOAP-ENV:Client");
    }
}

// What a server generated from the description refuses, each written into one
// of the module's own requests; the fault names the problem and the element.
TEST(SimuladorEstricto, RechazaLoQueLaDescripcionNoDeclara) {
    // Loads the strict fixture data, in which faults are raised instead of only logged.
    SimuladorRed red(QStringLiteral(REDIXO_FIXTURES_DIR "/net/red.json"));
    Http http;
    const QByteArray recarga = dorado(QStringLiteral("IxoIntegraKORVANTE_ProcesoGeneral.xml"));
    const QByteArray consulta = dorado(QStringLiteral("ZARAROZUDAVOD_ConsultarServicio.xml"));
    const QByteArray pago = dorado(QStringLiteral("ZARAROZUDAVOD_PagarServicio.xml"));
    // b is taken by value, so each case edits its own copy of the golden request. The EXPECT
    // catches a replacement text that is not in the request, which would otherwise send the
    // request unchanged.
    const auto cambiar = [](QByteArray b, const QByteArray& de, const QByteArray& a) {
        EXPECT_TRUE(b.contains(de)) << de.toStdString();
        return b.replace(de, a);
    };
    // The header prefix ends just before the mustUnderstand value, which each case fills in with
    // "1" or "true".
    const QByteArray cabecera = "<SOAP-ENV:Header><t:Traza xmlns:t=\"urn:traza\" SOAP-ENV:mustUnderstand=";
    const struct {
        const char* caso;
        const char* operacion;
        QByteArray cuerpo;
        const char* codigo;
        QStringList dice; // the fault string holds each
    } casos[] = {
        {"falta un campo",
         "ProcesoGeneral",
         cambiar(recarga, "<Latitud/>", ""),
         "SOAP-ENV:Client",
         {"falta el elemento Latitud", "ProcesoGeneral/Transaccion"}},
        {"elemento de más",
         "ProcesoGeneral",
         cambiar(recarga, "<Longitud/>", "<Longitud/><Propina>5</Propina>"),
         "SOAP-ENV:Client",
         {"elemento desconocido Propina", "ProcesoGeneral/Transaccion"}},
        {"orden cambiado",
         "ProcesoGeneral",
         cambiar(recarga, "<Servicio>1</Servicio><Telefono>88881234</Telefono>",
                 "<Telefono>88881234</Telefono><Servicio>1</Servicio>"),
         "SOAP-ENV:Client",
         {"fuera de orden", "Telefono llega antes de Servicio"}},
        {"campo repetido",
         "ProcesoGeneral",
         cambiar(recarga, "<Monto>1000</Monto>", "<Monto>1000</Monto><Monto>1000</Monto>"),
         "SOAP-ENV:Client",
         {"elemento repetido Monto"}},
        {"campo sin espacio de nombres",
         "ProcesoGeneral",
         cambiar(recarga, "<Telefono>", "<Telefono xmlns=\"\">"),
         "SOAP-ENV:Client",
         {"Telefono", "sin espacio de nombres", "se esperaba \"http://ws.redixo.cr/IXO-KORVANTE/\""}},
        {"campo en un espacio ajeno",
         "ProcesoGeneral",
         cambiar(recarga, "<Seguridad>", "<Seguridad xmlns=\"urn:otra-red\">"),
         "SOAP-ENV:Client",
         {"Seguridad", "\"urn:otra-red\""}},
        // The nil list the client writes outside the namespace, written inside it.
        {"nulo en el espacio de nombres",
         "ConsultarServicio",
         cambiar(consulta, "<Adicionales xmlns=\"\" xsi:nil=\"true\"/>", "<Adicionales xsi:nil=\"true\"/>"),
         "SOAP-ENV:Client",
         {"Adicionales", "nulo va sin espacio de nombres"}},
        {"texto nulo",
         "ProcesoGeneral",
         cambiar(recarga, "<Latitud/>", "<Latitud xsi:nil=\"true\"/>"),
         "SOAP-ENV:Client",
         {"Latitud no admite xsi:nil"}},
        {"atributo no declarado",
         "ProcesoGeneral",
         cambiar(recarga, "<Monto>", "<Monto moneda=\"CRC\">"),
         "SOAP-ENV:Client",
         {"atributo desconocido moneda", "Monto"}},
        {"falta un campo de un item",
         "PagarServicio",
         cambiar(pago, "<Formato/>", ""),
         "SOAP-ENV:Client",
         {"falta el elemento Formato", "PagarServicio/InfoServicio/Adicional/Item"}},
        {"segunda operación en el cuerpo",
         "ProcesoGeneral",
         cambiar(recarga, "</SOAP-ENV:Body>",
                 "<Ping xmlns=\"http://ws.redixo.cr/IXO-KORVANTE/\"/></SOAP-ENV:Body>"),
         "SOAP-ENV:Client",
         {"2 elementos", "ProcesoGeneral, Ping"}},
        {"cabecera que exige entenderse",
         "ProcesoGeneral",
         cambiar(recarga, "<SOAP-ENV:Body>", cabecera + "\"1\">x</t:Traza></SOAP-ENV:Header><SOAP-ENV:Body>"),
         "SOAP-ENV:MustUnderstand",
         {"cabecera Traza", "mustUnderstand"}},
        {"mustUnderstand true",
         "ProcesoGeneral",
         cambiar(recarga, "<SOAP-ENV:Body>",
                 cabecera + "\"true\">x</t:Traza></SOAP-ENV:Header><SOAP-ENV:Body>"),
         "SOAP-ENV:MustUnderstand",
         {"cabecera Traza", "mustUnderstand"}},
    };
    // Only ProcesoGeneral goes to the top-up interface in this table; ConsultarServicio and
    // PagarServicio go to the services interface.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString interfaz = QLatin1String(c.operacion) == QLatin1String("ProcesoGeneral")
                                     ? QStringLiteral("IxoIntegraKORVANTE")
                                     : QStringLiteral("ZARAROZUDAVOD");
        const Respuesta r = enviar(http, red, interfaz, QLatin1String(c.operacion), c.cuerpo);
        EXPECT_EQ(r.estado, 500);
        EXPECT_EQ(texto(r.cuerpo, "faultcode"), c.codigo);
        const QString dice = texto(r.cuerpo, "faultstring");
        for (const QString& d : c.dice)
            EXPECT_TRUE(dice.contains(d)) << dice.toStdString() << "\n  should say: " << d.toStdString();
    }
    // Nothing reached the network's books: the top-up was never made.
    EXPECT_EQ(texto(enviar(http, red, QStringLiteral("IxoIntegraKORVANTE"), QStringLiteral("ProcesoGeneral"),
                           cambiar(recarga, "<Operacion>Recarga</Operacion>", "<Operacion>Saldo</Operacion>"))
                        .cuerpo,
                    "Saldo"),
              "50000.00");
}

// The module's own requests, byte for byte as its client writes them, for
// every operation of both descriptions; and header entries that need not be
// understood.
TEST(SimuladorEstricto, AceptaLasPeticionesDelModulo) {
    // Each golden file named interface_operation.xml is read in name order. For example,
    // ZARAROZUDAVOD_PagarServicio.xml gives that interface and that operation. Anything after a
    // second underscore is ignored.
    SimuladorRed red(QStringLiteral(REDIXO_FIXTURES_DIR "/net/red.json"));
    Http http;
    struct Peticion {
        QString interfaz, operacion;
        QByteArray cuerpo;
    };
    QList<Peticion> peticiones;
    const QDir dir(QStringLiteral(REDIXO_FIXTURES_DIR "/net"));
    for (const QString& f : dir.entryList({QStringLiteral("*_*.xml")}, QDir::Files, QDir::Name)) {
        const QStringList partes = QFileInfo(f).completeBaseName().split(QLatin1Char('_'));
        peticiones.append({partes[0], partes[1], dorado(f)});
    }
    // No golden file holds this one; written as the client writes every request.
    const QString seguridad =
        QStringLiteral("<Entidad>1001</Entidad><Usuario>cajero</Usuario><Clave>ñandú€</Clave>");
    // This is sent to the services interface as ProcesoGeneral, with credentials in non-ASCII
    // text.
    peticiones.append(
        {QStringLiteral("ZARAROZUDAVOD"), QStringLiteral("ProcesoGeneral"),
         sobre(QStringLiteral("ProcesoGeneral"), NsServicios,
               QStringLiteral("<Seguridad>%1</Seguridad><Transaccion><Operacion>Saldo</Operacion>"
                              "<Servicio>1</Servicio><Telefono/><Monto>0</Monto><Vendedor/>"
                              "<Documento>0</Documento><Fecha>05/03/2014</Fecha></Transaccion>")
                   .arg(seguridad))});
    const QByteArray recarga = dorado(QStringLiteral("IxoIntegraKORVANTE_ProcesoGeneral.xml"));
    // One header entry has mustUnderstand set to 0; the other has it set to 1 but is aimed at
    // another actor. Under SOAP 1.1 neither binds this node, so both requests must be served.
    for (const QByteArray& entrada :
         {QByteArray("<t:Traza xmlns:t=\"urn:traza\" SOAP-ENV:mustUnderstand=\"0\">x</t:Traza>"),
          QByteArray("<t:Traza xmlns:t=\"urn:traza\" SOAP-ENV:mustUnderstand=\"1\" "
                     "SOAP-ENV:actor=\"urn:otro-nodo\">x</t:Traza>")})
        peticiones.append(
            {QStringLiteral("IxoIntegraKORVANTE"), QStringLiteral("ProcesoGeneral"),
             QByteArray(recarga).replace("<SOAP-ENV:Body>", "<SOAP-ENV:Header>" + entrada +
                                                                "</SOAP-ENV:Header><SOAP-ENV:Body>")});

    // Duplicates collapse in the set, so the two header variants count once. 2 + 7 matches the
    // operation counts DescripcionesApuntanAlSimulador expects from the two descriptions.
    QSet<QString> cubiertas;
    for (const Peticion& p : peticiones) {
        SCOPED_TRACE((p.interfaz + QLatin1Char('#') + p.operacion).toStdString());
        const Respuesta r = enviar(http, red, p.interfaz, p.operacion, p.cuerpo);
        EXPECT_EQ(r.estado, 200) << texto(r.cuerpo, "faultstring").toStdString();
        // Ping answers carry no ErrorCodigo, so only the other operations are checked for 00.
        if (p.operacion != QLatin1String("Ping")) {
            EXPECT_EQ(texto(r.cuerpo, "ErrorCodigo"), "00");
        }
        cubiertas << p.interfaz + QLatin1Char('#') + p.operacion;
    }
    EXPECT_EQ(cubiertas.size(), 2 + 7) << "every operation of both descriptions";
}

// Not strict: the same problems only go to the log, and the request is served.
TEST(SimuladorEstricto, SinEstrictoSoloAnota) {
    // Writes a data file that holds only the strict switch, turned off, into a temporary
    // directory.
    QTemporaryDir dir;
    QFile datos(dir.filePath(QStringLiteral("red.json")));
    ASSERT_TRUE(datos.open(QIODevice::WriteOnly));
    datos.write(R"({"estricto": false})");
    datos.close();
    SimuladorRed red(datos.fileName());
    Http http;
    // The request both lacks Latitud and has a header that demands to be understood. In strict
    // mode either problem would be a fault.
    const QByteArray cuerpo =
        dorado(QStringLiteral("IxoIntegraKORVANTE_ProcesoGeneral.xml"))
            .replace("<Latitud/>", "")
            .replace("<SOAP-ENV:Body>", "<SOAP-ENV:Header><t:Traza xmlns:t=\"urn:traza\" "
                                        "SOAP-ENV:mustUnderstand=\"1\"/></SOAP-ENV:Header><SOAP-ENV:Body>");
    const Respuesta r =
        enviar(http, red, QStringLiteral("IxoIntegraKORVANTE"), QStringLiteral("ProcesoGeneral"), cuerpo);
    EXPECT_EQ(r.estado, 200);
    EXPECT_EQ(texto(r.cuerpo, "ErrorCodigo"), "00");
    // The warnings are looked for in the log file's text.
    EXPECT_TRUE(red.registro().contains(QStringLiteral("aviso: falta el elemento Latitud")));
    EXPECT_TRUE(red.registro().contains(QStringLiteral("aviso: la cabecera Traza")));
}

// Each fault is set on Ping with its parameters. The content type is checked by prefix, so a
// charset suffix still passes. A null revisar means the case only checks status and type.
TEST_F(Simulador, FallasInyectadas) {
    const struct {
        const char* nombre;
        QMap<QString, QString> parametros;
        long estado;
        const char* tipo;
        std::function<void(const QByteArray&)> revisar;
    } casos[] = {
        {"http500",
         {},
         500,
         "text/xml",
         [](const QByteArray& b) { EXPECT_EQ(texto(b, "faultcode"), "SOAP-ENV:Server"); }},
        {"fallo-soap",
         {},
         200,
         "text/xml",
         [](const QByteArray& b) { EXPECT_NE(texto(b, "faultstring"), "<ausente>"); }},
        {"http-estado", {{"codigo", "502"}}, 502, "text/xml", nullptr},
        {"html", {}, 200, "text/html", nullptr},
        {"texto-plano", {}, 200, "text/plain", nullptr},
        {"vacio", {}, 200, "text/xml", [](const QByteArray& b) { EXPECT_TRUE(b.isEmpty()); }},
        {"xml-malo",
         {},
         200,
         "text/xml",
         [](const QByteArray& b) {
             QXmlStreamReader x(b);
             while (!x.atEnd())
                 x.readNext();
             EXPECT_TRUE(x.hasError());
         }},
        {"pong-prefijo",
         {},
         200,
         "text/xml",
         [](const QByteArray& b) { EXPECT_EQ(primeroEnCuerpo(b), "ns1:Pong"); }},
        {"pong-otro",
         {},
         200,
         "text/xml",
         [](const QByteArray& b) { EXPECT_EQ(primeroEnCuerpo(b), "Ping"); }},
        {"pong-vacio",
         {},
         200,
         "text/xml",
         [](const QByteArray& b) { EXPECT_TRUE(textos(b, "Result").isEmpty()); }},
        {"cuerpo-prefijo",
         {},
         200,
         "text/xml",
         [](const QByteArray& b) { EXPECT_TRUE(b.contains("<soap:Body>")); }},
        {"lento",
         {{"ms", "50"}},
         200,
         "text/xml",
         [](const QByteArray& b) { EXPECT_EQ(primeroEnCuerpo(b), "Pong"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Ping on the services route gets each fault; the parameters carry values such as a status
        // code or a delay in milliseconds.
        sim.falla(c.nombre, QStringLiteral("Ping"), c.parametros);
        const Respuesta r = soap(QStringLiteral("servicios"), QStringLiteral("Ping"));
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_TRUE(r.tipo.startsWith(c.tipo)) << r.tipo.toStdString();
        if (c.revisar) c.revisar(r.cuerpo);
        // The fault served one request; the next one is normal again.
        EXPECT_EQ(primeroEnCuerpo(soap(QStringLiteral("servicios"), QStringLiteral("Ping")).cuerpo), "Pong");
    }
    // On a fresh connection: libcurl resends once, on a new connection, a
    // request whose reused connection closed without an answer.
    sim.falla(QStringLiteral("cortar"));
    // A new handle means a new connection, so the cut request is not resent and rc reports the
    // failure.
    Http otra;
    EXPECT_NE(enviar(otra, sim, QStringLiteral("IxoIntegraKORVANTE"), QStringLiteral("Ping"),
                     sobre(QStringLiteral("Ping"), NsRecargas))
                  .rc,
              CURLE_OK);
    // The fixture's handle still works afterwards, showing the cut was used up on the one request.
    EXPECT_EQ(soap(QStringLiteral("recargas"), QStringLiteral("Ping")).estado, 200);
}

TEST_F(Simulador, FallasSobreLosElementos) {
    // With valor empty, the test expects ErrorDes twice: the normal text first and an empty copy
    // after it.
    sim.falla(QStringLiteral("duplicado"), QStringLiteral("ProcesoGeneral"), {{"valor", ""}});
    EXPECT_EQ(textos(recarga("Recarga", "88881234", "1000", "1").cuerpo, "ErrorDes"),
              (QStringList{"Recarga aplicada", ""}));
    sim.falla(QStringLiteral("no-numerico"), QStringLiteral("ProcesoGeneral"));
    const Respuesta n = recarga("Recarga", "88881234", "1000", "2");
    // no-numerico is expected to put the same non-numeric text in both the balance and the state
    // fields.
    EXPECT_EQ(texto(n.cuerpo, "Saldo"), "12a");
    EXPECT_EQ(texto(n.cuerpo, "RecargaEstado"), "12a");
    // elementos takes a comma-separated list of names. The named elements are dropped and the rest
    // of the answer stays intact.
    sim.falla(QStringLiteral("sin-elementos"), QStringLiteral("ProcesoGeneral"),
              {{"elementos", "Saldo,Recibo"}});
    const Respuesta s = recarga("Recarga", "88881234", "1000", "3");
    EXPECT_EQ(texto(s.cuerpo, "Saldo"), "<ausente>");
    EXPECT_EQ(texto(s.cuerpo, "Recibo"), "<ausente>");
    EXPECT_EQ(texto(s.cuerpo, "ErrorCodigo"), "00");
    // A fault aimed at one operation leaves the others alone, and veces=0 stays.
    sim.falla(QStringLiteral("http500"), QStringLiteral("wsdl"), {{"veces", "0"}});
    EXPECT_EQ(soap(QStringLiteral("recargas"), QStringLiteral("Ping")).estado, 200);
    EXPECT_EQ(http.pedir(sim.urlRecargas()).estado, 500);
    EXPECT_EQ(http.pedir(sim.urlServicios()).estado, 500);
    sim.sinFallas();
    EXPECT_EQ(http.pedir(sim.urlRecargas()).estado, 200);
    // Faults the data file attaches to a key: the query works, the payment fails.
    EXPECT_EQ(consulta("25", "7", "22227777").estado, 200);
    EXPECT_EQ(pago("22227777", "25-22227777-201403", "6400.00").estado, 500);
}

// Each defective description is checked by counting raw substrings in it. A fault set on "wsdl" is
// expected to change only what a description request returns.
TEST_F(Simulador, LasDescripcionesDefectuosas) {
    const struct {
        const char* nombre;
        int servicios, puertos, direcciones, acciones;
    } casos[] = {{"wsdl-dos-servicios", 2, 2, 2, 2},
                 {"wsdl-dos-puertos", 1, 2, 2, 2},
                 {"wsdl-sin-direccion", 1, 1, 0, 2},
                 {"wsdl-sin-accion", 1, 1, 1, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        sim.falla(c.nombre, QStringLiteral("wsdl"));
        const QByteArray w = http.pedir(sim.urlRecargas()).cuerpo;
        // The trailing space in each pattern keeps names that merely start the same from being
        // counted.
        EXPECT_EQ(w.count("<service "), c.servicios);
        EXPECT_EQ(w.count("<port "), c.puertos);
        EXPECT_EQ(w.count("<soap:address "), c.direcciones);
        EXPECT_EQ(w.count("soapAction="), c.acciones);
    }
}

// A description request and one query are expected to give exactly two log entries, in order.
TEST_F(Simulador, AnotaCadaPeticionConCabecerasYCuerpo) {
    http.pedir(sim.urlServicios());
    consulta("25", "7", "22223333");
    const QJsonArray log = sim.peticiones();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].toObject().value("operacion").toString(), "wsdl");
    const QJsonObject c = sim.ultima(QStringLiteral("ConsultarServicio"));
    EXPECT_EQ(c.value("metodo").toString(), "POST");
    EXPECT_EQ(c.value("ruta").toString(), "/servicios");
    // The password in the logged body is replaced by asterisks.
    EXPECT_TRUE(c.value("cuerpo").toString().contains(QStringLiteral("<Clave>********</Clave>")));
    bool accion = false;
    // Headers are logged as two-element arrays of name and value.
    for (const QJsonValue& h : c.value("cabeceras").toArray())
        accion |= h.toArray()[0].toString() == "SOAPAction" &&
                  h.toArray()[1].toString() == "\"urn:ZARAROZUDAVOD#ConsultarServicio\"";
    EXPECT_TRUE(accion);
    // registro() is the log file's text, which is written in request-line form.
    EXPECT_TRUE(sim.registro().contains(QStringLiteral("POST /servicios HTTP/1.1")));
    sim.borrarLog();
    EXPECT_TRUE(sim.peticiones().isEmpty());
}

// A shop may train against the simulator with its real credentials: neither
// log writes a password, right or wrong, while the network still checks it.
TEST_F(Simulador, LosRegistrosNoGuardanLaClave) {
    const QString mala = QStringLiteral("mala-Clave-77");
    EXPECT_EQ(texto(consulta("25", "7", "22223333").cuerpo, "ErrorCodigo"), "00");
    EXPECT_EQ(texto(recarga("Saldo", "", "0", "0").cuerpo, "ErrorCodigo"), "00");
    EXPECT_EQ(texto(recarga("Saldo", "", "0", "0", mala).cuerpo, "ErrorCodigo"), "10");
    EXPECT_EQ(texto(transacciones("25", "N", "", mala).cuerpo, "ErrorCodigo"), "10");

    const QJsonArray log = sim.peticiones();
    ASSERT_EQ(log.size(), 4);
    for (const QJsonValue& v : log) {
        const QString cuerpo = v.toObject().value("cuerpo").toString();
        SCOPED_TRACE(cuerpo.toStdString());
        EXPECT_FALSE(cuerpo.contains(QStringLiteral("Ixó-2014")));
        EXPECT_FALSE(cuerpo.contains(mala));
        EXPECT_TRUE(cuerpo.contains(QStringLiteral("<Usuario>esquina01</Usuario><Clave>********</Clave>")));
    }
    const QString archivo = sim.registro();
    EXPECT_FALSE(archivo.contains(QStringLiteral("Ixó-2014")));
    EXPECT_FALSE(archivo.contains(mala));
    EXPECT_EQ(archivo.count(QStringLiteral("<Clave>********</Clave>")), 4);
}

// Every spelling of a credential field is masked and only its content: the
// element stays, neighbours and look-alike names are left alone.
TEST_F(Simulador, LasCredencialesSeEnmascaranEnCualquierForma) {
    const struct {
        const char *enviado, *anotado;
    } casos[] = {
        {"<ns1:Clave xsi:type=\"xsd:string\">s3cr3t</ns1:Clave>",
         "<ns1:Clave xsi:type=\"xsd:string\">********</ns1:Clave>"},
        {"<PASSWORD>s3cr3t</PASSWORD><password/>", "<PASSWORD>********</PASSWORD><password/>"},
        {"<a:Contraseña>s3cr3t</a:Contraseña><CONTRASEÑA>s3cr3t</CONTRASEÑA><contrasena>s3cr3t</contrasena>",
         "<a:Contraseña>********</a:Contraseña><CONTRASEÑA>********</CONTRASEÑA>"
         "<contrasena>********</contrasena>"},
        {"<Clave><![CDATA[s3c</Clave>r3t]]></Clave><Usuario>ana</Usuario>",
         "<Clave>********</Clave><Usuario>ana</Usuario>"},
        {"<Clave></Clave><ClaveAnterior>visible</ClaveAnterior><Claves>visible</Claves>",
         "<Clave></Clave><ClaveAnterior>visible</ClaveAnterior><Claves>visible</Claves>"},
        {"<Seguridad><Clave>s3cr3t\n<Usuario>ana</Usuario>", "<Seguridad><Clave>********"}, // cut short
    };
    // These bodies are not SOAP and carry no SOAPAction, yet each is still expected to be logged,
    // giving one entry per case.
    for (const auto& c : casos)
        http.pedir(sim.base() + QStringLiteral("/recargas"), QByteArray(c.enviado),
                   {"Authorization: Basic czNjcjN0"});

    const QJsonArray log = sim.peticiones();
    ASSERT_EQ(log.size(), qsizetype(std::size(casos)));
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(casos[i].enviado);
        const QJsonObject p = log[i].toObject();
        EXPECT_EQ(p.value("cuerpo").toString().toStdString(), casos[i].anotado);
        QString autorizacion = QStringLiteral("<ausente>");
        for (const QJsonValue& h : p.value("cabeceras").toArray())
            if (h.toArray()[0].toString() == QLatin1String("Authorization"))
                autorizacion = h.toArray()[1].toString();
        // The Authorization value is expected to be masked whole in the JSON log, and the file
        // check below expects the same.
        EXPECT_EQ(autorizacion.toStdString(), "********");
    }
    const QString archivo = sim.registro();
    EXPECT_FALSE(archivo.contains(QStringLiteral("s3c"))) << archivo.toStdString();
    EXPECT_FALSE(archivo.contains(QStringLiteral("czNjcjN0")));
    EXPECT_TRUE(archivo.contains(QStringLiteral("Authorization: ********")));
}

// The log file is its owner's alone: made 0600 even under a permissive umask,
// and brought down to 0600 when it already exists, its earlier lines kept.
TEST(SimuladorRegistro, ElArchivoEsSoloDeSuDueno) {
    // Runs once with no file present and once with an existing file readable by group and others.
    for (const bool existia : {false, true}) {
        SCOPED_TRACE(existia ? "existing file" : "new file");
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("netsim.log"));
        if (existia) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antes\n");
            f.close();
            ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        QProcess red;
        red.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // umask is process-wide and inherited when the child starts. Setting it to 0 means the
        // 0600 mode must come from the program itself, and restoring it right after the start
        // keeps the test's own files unaffected.
        const mode_t umaskAnterior = ::umask(0); // the child inherits it: no help from the umask
        // Port 0 lets the system pick a free port; the first stdout line reports the one it chose.
        red.start(QStringLiteral(REDIXO_BINARY_DIR "/sim/redixo-netsim"),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                   QStringLiteral(REDIXO_SOURCE_DIR "/sim/data/demo.json"), QStringLiteral("--log"), ruta});
        const bool arranco = red.waitForStarted(30000);
        ::umask(umaskAnterior);
        ASSERT_TRUE(arranco);
        // The stat below runs only after the first stdout line appears. By then the test expects
        // the log file to exist with its final mode.
        while (!red.canReadLine())
            ASSERT_TRUE(red.waitForReadyRead(30000)) << "no first line";
        EXPECT_TRUE(red.readLine().startsWith("listening on 127.0.0.1:"));

        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
        // Masking with 07777 drops the file-type bits but keeps setuid, setgid and sticky, so any
        // of those would fail the check too.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        if (existia) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "antes\n");
        }
        // The process is killed and then reaped before the temporary directory is removed at the
        // end of the iteration.
        red.kill();
        red.waitForFinished(30000);
    }
}

// Garbage must never take the network down for the next test.
TEST_F(Simulador, SobreviveAPeticionesMalFormadas) {
    // Each piece of garbage goes over its own raw socket. Among them are a cut body, a long path,
    // and bytes that are not text.
    const QByteArray basura[] = {
        "\r\n\r\n",
        "GET\r\n\r\n",
        "GET / HTTP/2.0\r\n\r\n",
        "POST /recargas HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
        "POST /recargas HTTP/1.1\r\nContent-Length: 12x\r\n\r\n",
        "POST /recargas HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n",
        "POST /recargas HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
        "POST /recargas HTTP/1.1\r\nsin dos puntos\r\n\r\n",
        "POST /recargas HTTP/1.1\r\nContent-Length: 100\r\n\r\n<SOAP-ENV:Env", // then closes
        "GET /" + QByteArray(70000, 'a') + " HTTP/1.1\r\n\r\n",
        "POST /recargas HTTP/1.1\r\nContent-Length: 9\r\nContent-Type: "
        "text/xml\r\n\r\n\x00\xff\xfe<a>\x01\x02",
    };
    // abort() drops the socket at once, without waiting for an orderly close, which is what a
    // crashed client would do.
    for (const QByteArray& b : basura) {
        SCOPED_TRACE(b.left(60).toStdString());
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), sim.puerto());
        ASSERT_TRUE(s.waitForConnected(30000));
        s.write(b);
        s.waitForBytesWritten(30000);
        s.waitForReadyRead(200); // a bad request gets its 400 at once; a cut body gets nothing
        s.abort();
    }
    // A normal Ping afterwards proves the simulator is still serving.
    EXPECT_EQ(primeroEnCuerpo(soap(QStringLiteral("recargas"), QStringLiteral("Ping")).cuerpo), "Pong");
}

TEST_F(Simulador, AtiendePeticionesEncadenadasEnUnaConexion) {
    const QByteArray cuerpo = sobre(QStringLiteral("Ping"), NsRecargas);
    // The Content-Length is computed from the actual body, so the simulator can tell where each
    // request in the stream ends.
    const QByteArray una = "POST /recargas HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n"
                           "SOAPAction: \"urn:IxoIntegraKORVANTE#Ping\"\r\nContent-Length: " +
                           QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.puerto());
    ASSERT_TRUE(s.waitForConnected(30000));
    // All three requests go out in one write. The last one asks for Connection: close, so the
    // simulator closes after answering it, which ends the read loop.
    s.write(una + una + "GET /servicios?wsdl HTTP/1.1\r\nConnection: close\r\n\r\n");
    QByteArray todo;
    // The loop reads until the socket leaves the connected state or no data comes within the
    // timeout. The final readAll collects whatever was buffered when the connection closed.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(30000))
        todo += s.readAll();
    todo += s.readAll();
    // Three responses are expected in order on one connection. "<Pong" matches the answer element
    // with or without attributes.
    EXPECT_EQ(todo.count("HTTP/1.1 200 OK"), 3);
    EXPECT_EQ(todo.count("<Pong"), 2);
    EXPECT_TRUE(todo.contains("Connection: close"));
}

} // namespace
