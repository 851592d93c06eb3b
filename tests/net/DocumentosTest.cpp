// The service description reader and the answer decoder, on fixture documents.
#include "ImprimeQString.h"
#include "common/Errores.h"
#include "net/DescripcionServicio.h"
#include "net/PeticionSoap.h"
#include "net/RespuestaSoap.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads a file from the net fixtures folder; if it will not open, the test is marked failed but
// carries on with whatever readAll returns.
QByteArray fixture(const char* nombre) {
    QFile f(QStringLiteral(REDIXO_FIXTURES_DIR "/net/") + QLatin1String(nombre));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
    return f.readAll();
}

// The fixture with one piece replaced, to make each broken variant.
QByteArray variante(const char* de, const char* por) {
    // Checking for the piece first stops a case from passing by accident: if the fixture lost that
    // text, replace would do nothing and the valid document would be tested instead. Every
    // occurrence is replaced, not only the first.
    QByteArray w = fixture("servicios.wsdl");
    EXPECT_TRUE(w.contains(de)) << de;
    return w.replace(de, por);
}

} // namespace

// A binding with no soapAction and an operation the document lacks both come back as empty
// strings, not as an error.
TEST(DescripcionServicio, LeeElServicioSuPuertoYLasAcciones) {
    const DescripcionServicio d = DescripcionServicio::leer(fixture("servicios.wsdl"));
    EXPECT_EQ(d.servicio(), "ZARAROZUDAVODservice");
    EXPECT_EQ(d.puerto(), "Varu");
    EXPECT_EQ(d.direccion(), "http://127.0.0.1:11019/znqIntegraSP/ZNQws");
    EXPECT_EQ(d.operacion("Ping").accion, "urn:ZARAROZUDAVOD#Ping");
    EXPECT_EQ(d.operacion("Ping").espacioNombres, "");
    EXPECT_EQ(d.operacion("ConsultarServicio").espacioNombres, "urn:otro-espacio");
    EXPECT_EQ(d.operacion("PagarServicio").accion, "") << "no soapAction in the binding";
    EXPECT_EQ(d.operacion("NoExiste").accion, "");
}

TEST(DescripcionServicio, LasQueNoSirvenFallan) {
    const char* puerto = "<port name=\"Varu\" binding=\"tns:ZARAROZUDAVODbinding\">";
    const char* servicio = "<service name=\"ZARAROZUDAVODservice\">";
    // The first five variants are still well-formed XML, so they test the service rules rather
    // than the parser; "sin servicio" renames both the opening and the closing tag for that
    // reason.
    const struct {
        const char* caso;
        QByteArray wsdl;
    } casos[] = {
        {"dos servicios", variante("</definitions>", "<service name=\"Otro\"/></definitions>")},
        {"dos puertos", variante(puerto, QByteArray(puerto).prepend(
                                             "<port name=\"Otro\" binding=\"tns:ZARAROZUDAVODbinding\"/>"))},
        {"sin servicio", variante(servicio, "<ignorado>").replace("</service>", "</ignorado>")},
        {"sin direccion", variante("location=\"http://127.0.0.1:11019/znqIntegraSP/ZNQws\"", "")},
        {"no es WSDL", "<definitions><service name=\"x\"/></definitions>"},
        {"no es XML", "<html><body>Not found"},
        {"vacio", ""},
    };
    // ADD_FAILURE is reached only when leer returns; an exception of any other type leaves the
    // test body and fails it as well.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        try {
            DescripcionServicio::leer(c.wsdl);
            ADD_FAILURE() << "accepted";
        } catch (const ErrorRed& e) {
            EXPECT_EQ(e.tipo(), ErrorRed::Tipo::Descripcion);
        }
    }
}

TEST(RespuestaSoap, FalloYSalidasPorNombreLocal) {
    const QByteArray fallo =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Server</faultcode><faultstring>Usuario bloqueado</faultstring><detail/></s:Fault>"
        "</s:Body></s:Envelope>";
    try {
        RespuestaSoap::leer("Ping", fallo);
        ADD_FAILURE() << "a fault must fail the call";
    } catch (const ErrorRed& e) {
        // A Fault becomes a Fallo error carrying the faultstring as its text.
        EXPECT_EQ(e.tipo(), ErrorRed::Tipo::Fallo);
        EXPECT_EQ(e.texto(), "Usuario bloqueado");
    }
    // The first document has no SOAP namespace on Envelope and the second has no Body; both are
    // Respuesta errors, not Fallo.
    for (const char* noSobre :
         {"<Envelope><Body/></Envelope>", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/"
                                          "soap/envelope/\"/>"}) {
        SCOPED_TRACE(noSobre);
        try {
            RespuestaSoap::leer("Ping", noSobre);
            ADD_FAILURE() << "accepted";
        } catch (const ErrorRed& e) {
            EXPECT_EQ(e.tipo(), ErrorRed::Tipo::Respuesta);
        }
    }

    // The comment and blank text before ns:Respuesta are skipped, so it counts as the answer.
    // Lookups go by local name: ns:Saldo gives 10 ahead of Saldo's 30, lowercase saldo does not
    // count, and Recibo joins CDATA 7 and text 8 into 78.
    const RespuestaSoap r = RespuestaSoap::leer(
        "ProcesoGeneral",
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>\n"
        "<!-- antes --> <ns:Respuesta xmlns:ns=\"urn:x\"><ns:Saldo>10</ns:Saldo><saldo>20</saldo>"
        "<Saldo>30</Saldo><Recibo><![CDATA[7]]>8</Recibo></ns:Respuesta><Otra><Serie>S</Serie></Otra>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    ASSERT_NE(r.elemento(), nullptr);
    EXPECT_EQ(RespuestaSoap::texto(r.elemento(), "Saldo"), "10") << "first child of that local name";
    EXPECT_EQ(RespuestaSoap::texto(r.elemento(), "Recibo"), "78");
    EXPECT_EQ(RespuestaSoap::texto(r.elemento(), "Serie"), "") << "only the first body element is the answer";
    EXPECT_EQ(RespuestaSoap::texto(r.elemento(), "SALDO"), "") << "case counts";
}

// The literal is split after \x01 because a hex escape takes every hex digit that follows, so
// \x013333 would become a single escape.
TEST(PeticionSoap, CaracteresDeControlNoRompenLaPeticion) {
    // A key pasted with a stray control character still makes a readable request.
    const QByteArray peticion = PeticionSoap::construir(
        QStringLiteral("Ping"), QStringLiteral("urn:x"),
        {ParametroSoap::deTexto(QStringLiteral("Llave"), QStringLiteral("2222\x01"
                                                                        "3333\x1b<&>\tñ"))});
    // The \x01 and \x1b characters come out as '?', tab and ñ pass through, and <, & and > are
    // escaped.
    EXPECT_TRUE(peticion.contains("<Llave>2222?3333?&lt;&amp;&gt;\tñ</Llave>")) << peticion.constData();
}
