// Both clients against the network simulator on loopback: the requests as
// they reach the wire, every way a call can fail, and the connectivity check.
#include "CajeroGuionado.h"
#include "ImprimeQString.h"
#include "SimuladorRed.h"
#include "common/Errores.h"
#include "common/Texto1252.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "net/ConexionRedIxo.h"
#include "net/LectorRespuestas.h"
#include "net/ZNQws_recargas.h"
#include "net/ZNQws_servicios.h"
#include "sesion/Sesion.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ZNQws_servicios;
using Recargas = ZNQws_recargas::IxoIntegraKORVANTE;

// The password as the cipher gives it: Windows-1252 bytes.
const QString kClave = desdeWin1252("\xF1"
                                    "and\xFA\x80");

// Opening failure is recorded as a test failure but still returns empty bytes, so the later
// comparison also fails with the file name shown.
QByteArray fixture(const QString& nombre) {
    QFile f(QStringLiteral(REDIXO_FIXTURES_DIR "/net/") + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

// The simulator logs headers as [name, value] pairs, and names match case-insensitively.
// "<ausente>" makes a missing header show up as a readable mismatch rather than an empty string.
QString cabecera(const QJsonObject& peticion, const char* nombre) {
    for (const auto& c : peticion["cabeceras"].toArray())
        if (c.toArray()[0].toString().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return c.toArray()[1].toString();
    return QStringLiteral("<ausente>");
}

// Faults by their query text, as the simulator's control endpoint takes them.
void falla(SimuladorRed& red, const QByteArray& consulta) {
    red.control("POST", QStringLiteral("/control/falla?") + QString::fromUtf8(consulta));
}

// When the call does not throw, the failure is recorded and Transporte is returned only so the
// function has a value.
ErrorRed::Tipo tipoDeFallo(const std::function<void()>& llamada) {
    try {
        llamada();
    } catch (const ErrorRed& e) {
        return e.tipo();
    }
    ADD_FAILURE() << "the call did not fail";
    return ErrorRed::Tipo::Transporte;
}

// The error a call raised; fails the test when it raised none.
std::optional<ErrorRed> errorDe(const std::function<void()>& llamada) {
    try {
        llamada();
    } catch (const ErrorRed& e) {
        // The error is copied out of the catch block so the caller can inspect it after the
        // exception ends.
        return e;
    }
    ADD_FAILURE() << "the call did not fail";
    return std::nullopt;
}

int contarPosts(const QJsonArray& log) {
    int posts = 0;
    for (const auto& p : log)
        posts += p.toObject()["metodo"].toString() == "POST";
    return posts;
}

// The clients as the module wires them: the session's, feeding its answer
// reader. No database is needed to talk to the network.
class Simulador : public ::testing::Test {
protected:
    // Members are built in declaration order. sesion needs datos and terminal above it, and the
    // three references below take the clients and reader from sesion, so this order must stay.
    SimuladorRed red{QStringLiteral(REDIXO_FIXTURES_DIR "/net/red.json")};
    TRDatos datos;
    Terminal terminal;
    Sesion sesion{datos, terminal};
    LectorRespuestas& lector = sesion.respuestas();
    Recargas& recargas = sesion.HTTPRIO1_Recargas();
    ZARAROZUDAVOD& servicios = sesion.HTTPRIO1_Servicios();

    // Each test starts with both clients pointed at this fixture's simulator, so the first call of
    // each fetches its description.
    void SetUp() override {
        recargas.setDireccionDescripcion(red.urlRecargas());
        servicios.setDireccionDescripcion(red.urlServicios());
    }

    // The password is kClave's Windows-1252 text, the form in which it is sent.
    static tipoInfoSeguridad seguridad() { return {"1001", "cajero", kClave}; }
    static ZNQws_recargas::tipoTransaccion transaccion() {
        return {"Recarga", "1", "88881234", "1000", "ANA", "15", "05/03/2014", "", ""};
    }
};

} // namespace

TEST_F(Simulador, PeticionesByteAByteYCabeceras) {
    const struct {
        const char* operacion;
        const char* servicio;
        std::function<void()> llamar;
    } casos[] = {
        {"Ping", "IxoIntegraKORVANTE", [&] { recargas.Ping(); }},
        {"ProcesoGeneral", "IxoIntegraKORVANTE",
         [&] {
             const auto s = seguridad();
             recargas.ProcesoGeneral({s.Entidad, s.Usuario, s.Clave}, transaccion());
         }},
        {"Ping", "ZARAROZUDAVOD", [&] { servicios.Ping(); }},
        {"ConsultarServicio", "ZARAROZUDAVOD",
         [&] {
             servicios.ConsultarServicio({"25", "7", "22223333", std::nullopt}, seguridad(), "");
         }},
        {"PagarServicio", "ZARAROZUDAVOD",
         [&] {
             tipoAdicional2 adicional;
             adicional.Item.push_back({"caja", "CAJA <7> & \"A\"", "S", "", ""});
             servicios.PagarServicio(
                 {"25", "7", "22223333", "", "25-22223333-201403", "12500.00", "", adicional}, seguridad());
         }},
        {"ReversarServicio", "ZARAROZUDAVOD",
         [&] {
             servicios.ReversarServicio({"22220000", "25", "600001", std::nullopt}, seguridad());
         }},
        {"ReconsultaServicio", "ZARAROZUDAVOD",
         [&] { servicios.ReconsultaServicio("25", "600001", seguridad()); }},
        {"TransaccionesServicio", "ZARAROZUDAVOD",
         [&] { servicios.TransaccionesServicio("25", "S", "05/03/2014", seguridad()); }},
    };
    for (const auto& c : casos) {
        // The trace names the service and operation of any failing check, because all cases share
        // these assertions.
        SCOPED_TRACE(std::string(c.servicio) + "." + c.operacion);
        red.borrarLog();
        ASSERT_NO_THROW(c.llamar());
        const QJsonArray log = red.peticiones();
        // ASSERT ends the whole test, not just this case, when no request was logged.
        ASSERT_FALSE(log.isEmpty());
        // The first call on a client also logs the description GET, so the request under test is
        // the last entry.
        const QJsonObject p = log.last().toObject();
        EXPECT_EQ(p["metodo"].toString(), "POST");
        // For example, recargas.Ping must carry "\"urn:IxoIntegraKORVANTE#Ping\"".
        EXPECT_EQ(cabecera(p, "SOAPAction"), QStringLiteral("\"urn:%1#%2\"").arg(c.servicio, c.operacion));
        EXPECT_EQ(cabecera(p, "Content-Type"), "text/xml");
        EXPECT_EQ(cabecera(p, "User-Agent"), "Borland SOAP 1.2");
        // The network's log never shows the password: the golden request is
        // compared with its Clave masked the same way.
        const QString dorado = QStringLiteral("%1_%2.xml").arg(c.servicio, c.operacion);
        // The regex keeps the opening Clave tag (with any namespace prefix) and the "</" that
        // follows the value, and puts eight asterisks in between. For example,
        // "<ns1:Clave>v</ns1:Clave>" becomes "<ns1:Clave>********</ns1:Clave>".
        const QString esperado =
            QString::fromUtf8(fixture(dorado))
                .replace(QRegularExpression(QStringLiteral("(<(?:\\w+:)?Clave>)[^<]+(</)")),
                         QStringLiteral("\\1********\\2"));
        EXPECT_EQ(p["cuerpo"].toString(), esperado) << dorado.toStdString();
    }
    // The password itself travels as it should: the network takes it.
    EXPECT_EQ(servicios.ReconsultaServicio("25", "600001", seguridad()).ErrorCodigo, QStringLiteral("00"));
}

TEST_F(Simulador, LaDescripcionSeCargaUnaVezYOtraAlCambiarLaDireccion) {
    // A second simulator lets the test tell which address each description GET went to.
    SimuladorRed otra{QStringLiteral(REDIXO_FIXTURES_DIR "/net/red.json")};
    recargas.Ping();
    recargas.setDireccionDescripcion(otra.urlRecargas());
    recargas.Ping();
    recargas.Ping();
    auto metodos = [](const QJsonArray& log) {
        QStringList m;
        for (const auto& p : log)
            m << p.toObject()["metodo"].toString();
        return m.join(' ');
    };
    // The first simulator saw one description fetch and one call, and nothing after the address
    // changed.
    EXPECT_EQ(metodos(red.peticiones()), "GET POST");
    const QJsonArray log = otra.peticiones();
    // On the new address the description is fetched once, and the second Ping reuses it.
    EXPECT_EQ(metodos(log), "GET POST POST");
    const QJsonObject get = log[0].toObject();
    EXPECT_EQ(get["ruta"].toString(), "/recargas?wsdl");
    EXPECT_EQ(cabecera(get, "Accept"), "*/*");
    EXPECT_EQ(cabecera(get, "User-Agent"), "Borland SOAP 1.2");
}

TEST_F(Simulador, CadaFalloEsUnErrorRed) {
    constexpr bool pudoLlegar = true, noEnviada = false;
    const struct {
        const char* falla;
        ErrorRed::Tipo tipo;
        bool alcance;
    } casos[] = {
        {"nombre=http500", ErrorRed::Tipo::Fallo, pudoLlegar},
        {"nombre=fallo-soap", ErrorRed::Tipo::Fallo, pudoLlegar},
        {"nombre=http-estado", ErrorRed::Tipo::Estado, pudoLlegar},
        {"nombre=http-estado&codigo=302", ErrorRed::Tipo::Estado, pudoLlegar},
        {"nombre=http-estado&codigo=404", ErrorRed::Tipo::Estado, pudoLlegar},
        // A 500 without a SOAP fault is not an answer.
        {"nombre=http-estado&codigo=500", ErrorRed::Tipo::Estado, pudoLlegar},
        {"nombre=html", ErrorRed::Tipo::Respuesta, pudoLlegar},
        {"nombre=texto-plano", ErrorRed::Tipo::Respuesta, pudoLlegar},
        {"nombre=xml-malo", ErrorRed::Tipo::Respuesta, pudoLlegar},
        {"nombre=vacio", ErrorRed::Tipo::Respuesta, pudoLlegar},
        // On the connection the description came over: libcurl would send the
        // request again on a new one, and is not let to.
        {"nombre=cortar", ErrorRed::Tipo::Transporte, pudoLlegar},
        {"nombre=wsdl-malo&op=wsdl", ErrorRed::Tipo::Descripcion, noEnviada},
        {"nombre=wsdl-dos-servicios&op=wsdl", ErrorRed::Tipo::Descripcion, noEnviada},
        {"nombre=wsdl-dos-puertos&op=wsdl", ErrorRed::Tipo::Descripcion, noEnviada},
        {"nombre=wsdl-sin-direccion&op=wsdl", ErrorRed::Tipo::Descripcion, noEnviada},
        {"nombre=http-estado&codigo=404&op=wsdl", ErrorRed::Tipo::Descripcion, noEnviada},
        // Twice: libcurl sends a GET again when a kept-alive connection was cut.
        {"nombre=cortar&op=wsdl&veces=2", ErrorRed::Tipo::Transporte, noEnviada},
        // Without an action the strict network refuses the request with a fault.
        {"nombre=wsdl-sin-accion&op=wsdl", ErrorRed::Tipo::Fallo, pudoLlegar},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falla);
        // The reader is seeded with a known previous answer, so the check at the end can show that
        // a failed call captured nothing new.
        lector.HTTPRIO1_RecargasAfterExecute("Ping", "<anterior><dato/></anterior>");
        red.borrarLog();
        // The description is loaded again first; a fault meant for the request must not hit it.
        const QByteArray consulta(c.falla);
        // Faults with no op get "&op=ProcesoGeneral". For example, "nombre=http500" becomes
        // "nombre=http500&op=ProcesoGeneral&servicio=recargas".
        falla(red, consulta + (consulta.contains("&op=") ? "" : "&op=ProcesoGeneral") + "&servicio=recargas");
        // Setting the address again makes the next call load the description again, so wsdl faults
        // have a fetch to hit.
        recargas.setDireccionDescripcion(red.urlRecargas());
        const auto e = errorDe([&] { recargas.ProcesoGeneral({"1001", "cajero", kClave}, transaccion()); });
        // The fault is cleared before any ASSERT can leave the loop, so the next case starts from
        // a simulator with no fault set.
        falla(red, "nombre=ninguna");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->tipo(), c.tipo) << e->texto().toStdString();
        EXPECT_EQ(e->puedeHaberLlegado(), c.alcance) << e->texto().toStdString();
        const int posts = contarPosts(red.peticiones());
        // An error that may have reached the network means exactly one POST, and one that was not
        // sent means none.
        EXPECT_EQ(posts, c.alcance == pudoLlegar ? 1 : 0) << "a request is never sent twice";
        // A SOAP fault is a real answer and may be captured, so only the other types must leave
        // the reader untouched.
        if (c.tipo != ErrorRed::Tipo::Fallo) {
            EXPECT_EQ(lector.valornodo("anterior"), "dato") << "no answer was captured";
        }
    }
}

// The case that cost a shop money: the network applies the top-up and answers
// late. The cashier must not be told it was not sent.
TEST_F(Simulador, UnaRecargaQueRespondeTardePudoLlegar) {
    // The one-second silence limit is shorter than the simulator's 3000 ms delay, so the client
    // gives up after the request is out.
    recargas.setSegundosInactividad(1);
    falla(red, "nombre=lento&ms=3000&op=ProcesoGeneral&servicio=recargas");
    const auto e = errorDe([&] { recargas.ProcesoGeneral({"1001", "cajero", kClave}, transaccion()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ErrorRed::Tipo::Transporte);
    EXPECT_TRUE(e->puedeHaberLlegado()) << e->texto().toStdString();
    // The log shows the top-up really arrived, which is why the error must say it may have reached
    // the network.
    const QJsonObject enviada = red.ultima(QStringLiteral("ProcesoGeneral"));
    EXPECT_TRUE(enviada["cuerpo"].toString().contains("<Telefono>88881234</Telefono>"))
        << red.registro().toStdString();

    // The same data with the operation changed to "Reconsulta" asks the network whether that
    // top-up exists.
    auto reconsulta = transaccion();
    reconsulta.Operacion = QStringLiteral("Reconsulta");
    const auto r = recargas.ProcesoGeneral({"1001", "cajero", kClave}, reconsulta);
    EXPECT_EQ(r.ErrorCodigo, "00") << "the network knows the voucher: the top-up was applied";
    EXPECT_EQ(r.RecargaEstado, "2");
    // Two POSTs means the original top-up and this reconsulta, with no hidden retry of the first.
    EXPECT_EQ(contarPosts(red.peticiones()), 2) << "the top-up itself was not sent again";
}

// A network that is not there never got anything, whether the description
// or the request was what could not go.
TEST(SimuladorAusente, NadaSeEnvia) {
    Recargas recargas;
    QString descripcion;
    {
        SimuladorRed red{QStringLiteral(REDIXO_FIXTURES_DIR "/net/red.json")};
        descripcion = red.urlRecargas();
        recargas.setDireccionDescripcion(descripcion);
        recargas.Ping();
    }
    const auto transaccion = ZNQws_recargas::tipoTransaccion{
        "Recarga", "1", "88881234", "1000", "ANA", "15", "05/03/2014", "", ""};
    // With the description cached, the POST cannot connect, and the error must say nothing was
    // sent.
    auto e = errorDe([&] { recargas.ProcesoGeneral({"1001", "cajero", kClave}, transaccion); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ErrorRed::Tipo::Transporte);
    EXPECT_FALSE(e->puedeHaberLlegado()) << e->texto().toStdString();

    // Setting the address again forces a fresh description fetch, which now fails before any
    // request.
    recargas.setDireccionDescripcion(descripcion);
    e = errorDe([&] { recargas.Ping(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ErrorRed::Tipo::Transporte);
    EXPECT_FALSE(e->puedeHaberLlegado()) << e->texto().toStdString();
}

TEST_F(Simulador, UnaDescripcionConDosServiciosHaceFallarCadaLlamada) {
    // Both calls below must fail on the description, so this fault is expected to stay in place
    // for each fetch.
    falla(red, "nombre=wsdl-dos-servicios&op=wsdl&veces=0");
    EXPECT_EQ(tipoDeFallo([&] { servicios.Ping(); }), ErrorRed::Tipo::Descripcion);
    EXPECT_EQ(tipoDeFallo([&] {
                  servicios.ConsultarServicio({"25", "7", "22223333", std::nullopt}, seguridad(), "");
              }),
              ErrorRed::Tipo::Descripcion);
    // A rejected description leaves no service name behind.
    EXPECT_EQ(servicios.servicio(), "");
    falla(red, "nombre=ninguna");
    EXPECT_NO_THROW(servicios.Ping());
    // Once the fault is cleared, the service and port names come from the description.
    EXPECT_EQ(servicios.servicio(), "ZARAROZUDAVODservice");
    EXPECT_EQ(servicios.puerto(), "Varu");
}

TEST_F(Simulador, SalidasQueFaltanQuedanVacias) {
    const auto completa = recargas.ProcesoGeneral({"1001", "cajero", kClave}, transaccion());
    EXPECT_EQ(completa.RecargaEstado, "2");
    EXPECT_EQ(completa.ErrorCodigo, "00");
    EXPECT_EQ(completa.Telefono, "88881234");

    // The fault drops the listed elements from the answer, and each dropped output reads as an
    // empty string while the others keep their values.
    falla(red, "nombre=sin-elementos&op=ProcesoGeneral&elementos=RecargaEstado,Saldo");
    const auto parcial = recargas.ProcesoGeneral({"1001", "cajero", kClave}, transaccion());
    EXPECT_EQ(parcial.RecargaEstado, "");
    EXPECT_EQ(parcial.Saldo, "");
    EXPECT_EQ(parcial.ErrorCodigo, "00");

    // With no element list, each output element is dropped.
    falla(red, "nombre=sin-elementos&op=ProcesoGeneral");
    const auto vacia = recargas.ProcesoGeneral({"1001", "cajero", kClave}, transaccion());
    // The concatenation is empty only if each of the four fields is empty.
    EXPECT_EQ(vacia.Operacion + vacia.ErrorCodigo + vacia.ErrorDes + vacia.RecargaDetalle, "");
}

TEST_F(Simulador, RespuestasDeServiciosPublicos) {
    {
        // The mark lasts for the two queries in this block. The reconsulta after it is checked
        // against the top-up tree.
        LectorRespuestas::MarcaOperacion marca(lector);
        const auto c = servicios.ConsultarServicio({"25", "7", "22223333", std::nullopt}, seguridad(), "");
        EXPECT_EQ(c.ErrorCodigo, "00");
        EXPECT_EQ(c.Llave, "22223333");
        ASSERT_TRUE(c.infoServicios && c.infoServicios->ServicioConsultado);
        const auto& sc = *c.infoServicios->ServicioConsultado;
        EXPECT_EQ(sc.Nombre, "MARIA RODRIGUEZ SOTO");
        ASSERT_TRUE(sc.Recibos);
        ASSERT_EQ(sc.Recibos->Recibo.size(), 1u);
        EXPECT_EQ(sc.Recibos->Recibo[0].Monto, "12500.00");
        ASSERT_TRUE(sc.Recibos->Recibo[0].Adicional);
        EXPECT_EQ(sc.Recibos->Recibo[0].Adicional->Item.at(0).Valor, "201403");
        EXPECT_EQ(lector.valorNodoChild("periodo"), "201403");
        EXPECT_EQ(lector.valornodo("Monto"), "12500.00");
        // The services tree is filled but TreeView1 stays empty.
        EXPECT_TRUE(lector.TreeView1.vacio()) << "the bill query fills the services tree only";

        // A key with no bills gives a present but empty Recibo list, not an absent one.
        const auto sin = servicios.ConsultarServicio({"27", "5", "400500600", std::nullopt}, seguridad(), "");
        ASSERT_TRUE(sin.infoServicios && sin.infoServicios->ServicioConsultado);
        ASSERT_TRUE(sin.infoServicios->ServicioConsultado->Recibos);
        EXPECT_TRUE(sin.infoServicios->ServicioConsultado->Recibos->Recibo.empty());
    }
    const auto r = servicios.ReconsultaServicio("25", "600001", seguridad());
    EXPECT_EQ(r.ErrorCodigo, "00");
    EXPECT_EQ(r.Servicio2, "");
    EXPECT_EQ(r.Referencia2, "");
    EXPECT_EQ(lector.valornodo("Referencia"), "600001") << "read from the top-up tree after the query";

    const auto pago = servicios.PagarServicio(
        {"25", "7", "22223333", "", "25-22223333-201403", "12500.00", "", {}}, seguridad());
    EXPECT_EQ(pago.ErrorCodigo, "00");
    // The decoded result and the reader must agree on the same answer.
    EXPECT_EQ(pago.ErrorDesc, lector.valornodo("ErrorDesc"));
    EXPECT_FALSE(pago.Referencia.isEmpty());
}

// The day's list decoded entry by entry, with none, one and several entries,
// and without its list element at all.
TEST_F(Simulador, TransaccionesDelDia) {
    // A date with no payments still gives a list element, empty, with a total of "0".
    const auto ninguna = servicios.TransaccionesServicio("25", "S", "01/01/2000", seguridad());
    EXPECT_EQ(ninguna.ErrorCodigo, "00");
    EXPECT_EQ(ninguna.totalTransacciones, "0");
    ASSERT_TRUE(ninguna.transacciones);
    EXPECT_TRUE(ninguna.transacciones->transaccionResulta.empty());

    // red.json has one payment made before start, dated when the network started.
    const auto una = servicios.TransaccionesServicio("25", "S", "", seguridad());
    // With an empty date, the result holds the one payment preloaded from red.json.
    EXPECT_EQ(una.ErrorDes, "Consulta exitosa");
    EXPECT_EQ(una.totalTransacciones, "1");
    ASSERT_TRUE(una.transacciones);
    ASSERT_EQ(una.transacciones->transaccionResulta.size(), 1u);
    const auto& t = una.transacciones->transaccionResulta[0];
    EXPECT_EQ(QStringList({t.recaudador, t.servicio, t.llave, t.factura, t.referencia, t.total, t.comision,
                           t.estado, t.periodo}),
              QStringList(
                  {"RED IXO", "25", "22220000", "25-22220000-201402", "600001", "9800.00", "0.00", "A", ""}));
    // The timestamp is only checked for its shape, dd/dd/dddd dd:dd:dd, because it depends on when
    // the simulator started.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(t.fechaHora)
                    .hasMatch())
        << t.fechaHora.toStdString();

    const auto pago = servicios.PagarServicio(
        {"25", "7", "22223333", "", "25-22223333-201403", "12500.00", "", {}}, seguridad());
    ASSERT_EQ(pago.ErrorCodigo, "00");
    // left(10) keeps the date part of FechaPago. For example, "05/03/2014 10:11:12" becomes
    // "05/03/2014".
    const auto varias = servicios.TransaccionesServicio("", "N", pago.FechaPago.left(10), seguridad());
    ASSERT_TRUE(varias.transacciones);
    const auto& lista = varias.transacciones->transaccionResulta;
    // The preloaded payment comes first and the new one second.
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(varias.totalTransacciones, "2");
    EXPECT_EQ(lista[0].referencia, "600001");
    EXPECT_EQ(QStringList({lista[1].fechaHora, lista[1].llave, lista[1].factura, lista[1].referencia,
                           lista[1].total, lista[1].comision, lista[1].periodo}),
              QStringList({pago.FechaPago, "22223333", "25-22223333-201403", pago.Referencia, "12500.00",
                           "150.00", "201403"}));

    // With the list element dropped, the total is still decoded but transacciones is absent.
    falla(red, "nombre=sin-elementos&op=TransaccionesServicio&elementos=transacciones");
    const auto sinLista = servicios.TransaccionesServicio("25", "S", "", seguridad());
    EXPECT_EQ(sinLista.totalTransacciones, "2");
    EXPECT_FALSE(sinLista.transacciones);
}

// The judge of the probe every operation starts with: "Pong" right below the
// body, nothing else; whatever the probe throws stays inside it.
TEST_F(Simulador, PruebaDeConexion) {
    const struct {
        const char* falla;
        bool conecta;
    } casos[] = {
        {nullptr, true},
        {"nombre=pong-prefijo&op=Ping", false},
        {"nombre=pong-otro&op=Ping", false},
        {"nombre=pong-vacio&op=Ping", false},
        {"nombre=cuerpo-prefijo&op=Ping", false},
        {"nombre=http500&op=Ping", false},
        {"nombre=wsdl-dos-puertos&op=wsdl", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falla ? c.falla : "sin falla");
        // nullptr marks the baseline case with no fault.
        if (c.falla) falla(red, QByteArray(c.falla) + "&servicio=servicios");
        // Setting the address again makes the wsdl fault in the last case apply to a fresh fetch.
        servicios.setDireccionDescripcion(red.urlServicios());
        LectorRespuestas::MarcaOperacion marca(lector);
        // An empty reason means the probe counts as connected, and any other text gives why it
        // does not.
        const QString razon = razonSinPong([&] { servicios.Ping(); }, lector);
        EXPECT_EQ(razon.isEmpty(), c.conecta) << razon.toStdString();
        // The fault is cleared at the end of each case, so the next case starts clean.
        falla(red, "nombre=ninguna");
    }
    // The top-up client's Ping needs no result.
    EXPECT_TRUE(razonSinPong([&] { recargas.Ping(); }, lector).isEmpty());
    // Even a throw that is not an ErrorRed comes back as a reason instead of escaping.
    EXPECT_FALSE(razonSinPong([] { throw 42; }, lector).isEmpty());
}

// The provider's address is part of both interfaces' namespaces; a network whose
// description publishes another address is spoken to in its own namespace.
TEST(SimuladorOtroProveedor, ElEspacioDeNombresSaleDeLaDescripcion) {
    QTemporaryDir dir;
    QFile datos(dir.filePath(QStringLiteral("red.json")));
    ASSERT_TRUE(datos.open(QIODevice::WriteOnly));
    // The provider address and strict mode are all the simulator needs, and strict mode refuses
    // requests in any other namespace.
    datos.write(R"({"proveedor": "https://servicios.otra-red.example:8443", "estricto": true})");
    datos.close();
    SimuladorRed red(datos.fileName());
    Recargas recargas;
    recargas.setDireccionDescripcion(red.urlRecargas());
    ZARAROZUDAVOD servicios;
    servicios.setDireccionDescripcion(red.urlServicios());
    // The simulator refuses a request outside its namespace in strict mode.
    EXPECT_NO_THROW(recargas.Ping());
    EXPECT_NO_THROW(servicios.Ping());
    // The Ping body must carry the provider's address plus "/IXO-znqIntegraSP/" as its namespace.
    EXPECT_TRUE(red.ultima(QStringLiteral("Ping"))["cuerpo"].toString().contains(
        QStringLiteral("xmlns=\"https://servicios.otra-red.example:8443/IXO-znqIntegraSP/\"")))
        << red.registro().toStdString();
}
