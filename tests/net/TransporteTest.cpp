// Transport corners played by a throwaway server: answers too big to keep,
// answers that go wrong after the request went out, a server that is not
// there, and https descriptions that try to send the requests elsewhere.
#include "ImprimeQString.h"
#include "ServidorMinimo.h"
#include "common/Errores.h"
#include "net/LectorRespuestas.h"
#include "net/ZNQws_recargas.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// The smallest successful SOAP answer: an envelope whose Body holds only Pong.
const QByteArray kPong = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                         "<SOAP-ENV:Body><Pong/></SOAP-ENV:Body></SOAP-ENV:Envelope>";
// A SOAP server fault, used with a 200 or a 500 status.
const QByteArray kFallo =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
    "<faultstring>no</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";

// The fixture's service address is replaced, so the description sends the client to whichever
// server or path the test picks.
QByteArray wsdl(const QString& direccion) {
    QFile f(QStringLiteral(REDIXO_FIXTURES_DIR "/net/servicios.wsdl"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().replace("http://127.0.0.1:11019/znqIntegraSP/ZNQws", direccion.toUtf8());
}

// "Connection: close" is needed because ServidorMinimo serves one request per connection.
// Content-Length is taken from the body, so an empty body gives "Content-Length: 0".
void responder(const ServidorMinimo::Escritor& escribir, const QByteArray& cuerpo,
               const char* estado = "200 OK", const char* tipo = "text/xml") {
    escribir(QByteArray("HTTP/1.1 ") + estado + "\r\nConnection: close\r\nContent-Type: " + tipo +
             "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo);
}

void redirigir(const ServidorMinimo::Escritor& escribir, const QString& destino) {
    escribir("HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: " + destino.toUtf8() +
             "\r\nContent-Length: 0\r\n\r\n");
}

// 50 MiB of one element's text, sent until the client hangs up.
void responderEnorme(const ServidorMinimo::Escritor& escribir) {
    // 50 MiB is 52428800 bytes. The count starts at 3 because "<a>" went out with the head as part
    // of the body.
    constexpr qint64 total = 50LL * 1024 * 1024;
    if (!escribir("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/xml\r\nContent-Length: " +
                  QByteArray::number(total) + "\r\n\r\n<a>"))
        return;
    // Sending stops as soon as a write fails, which happens once the client drops the answer for
    // being too large.
    const QByteArray bloque(64 * 1024, 'x');
    for (qint64 hecho = 3; hecho < total; hecho += bloque.size())
        if (!escribir(bloque)) return;
}

// The defaults match what falloDe returns when the call does not fail.
struct Fallo {
    ErrorRed::Tipo tipo = ErrorRed::Tipo::Transporte;
    bool pudoLlegar = false;
    QString texto;
};

Fallo falloDe(const std::function<void()>& llamada) {
    try {
        llamada();
    } catch (const ErrorRed& e) {
        return {e.tipo(), e.puedeHaberLlegado(), e.texto()};
    }
    ADD_FAILURE() << "the call did not fail";
    return {ErrorRed::Tipo::Transporte, false, QStringLiteral("no falló")};
}

} // namespace

TEST(Transporte, UnaRespuestaEnormeFallaSinGuardarla) {
    QString direccion;
    ServidorMinimo servidor(
        [&direccion](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
            // "/grande" makes the description itself huge. Any other GET gets a normal description
            // pointing at /soap, and a POST gets the huge answer.
            if (peticion.startsWith("GET /grande"))
                responderEnorme(escribir);
            else if (peticion.startsWith("GET"))
                responder(escribir, wsdl(direccion));
            else
                responderEnorme(escribir);
        });
    // The handler reads direccion by reference, and no request arrives before this assignment.
    direccion = servidor.url("/soap");

    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    int capturas = 0, progresos = 0;
    cliente.setCaptura([&capturas](const QString&, const QByteArray&) { ++capturas; });
    cliente.setProgreso([&progresos] { ++progresos; });

    cliente.setDireccionDescripcion(servidor.url("/grande?wsdl"));
    Fallo f = falloDe([&] { cliente.Ping(); });
    EXPECT_EQ(f.tipo, ErrorRed::Tipo::Transporte);
    EXPECT_TRUE(f.texto.contains("excede")) << f.texto.toStdString();
    // Only the description was fetched, so nothing was sent and the error says so.
    EXPECT_FALSE(f.pudoLlegar) << "only the description was asked for";

    cliente.setDireccionDescripcion(servidor.url("/?wsdl"));
    f = falloDe([&] { cliente.Ping(); });
    EXPECT_EQ(f.tipo, ErrorRed::Tipo::Transporte);
    EXPECT_TRUE(f.texto.contains("excede")) << f.texto.toStdString();
    EXPECT_TRUE(f.pudoLlegar) << "the request went out before the answer grew too big";
    // The oversized answer is never handed to the capture hook.
    EXPECT_EQ(capturas, 0);
    EXPECT_GT(progresos, 0) << "the window gets its chance to repaint during the exchange";
}

// Once the request is out, no failure may read as "not sent": the network may
// have applied it. A 500 counts as an answer only when it carries a SOAP fault.
TEST(Transporte, LoQueFallaTrasEnviarPudoLlegar) {
    // soltar lets the "sin respuesta" handler stop early. Otherwise it holds the server thread for
    // up to 100 × 50 ms = 5 s, and the server's destructor waits for it.
    std::atomic<bool> soltar{false};
    const struct {
        const char* caso;
        std::function<void(const ServidorMinimo::Escritor&)> post;
        ErrorRed::Tipo tipo;
    } casos[] = {
        {"sin respuesta",
         [&soltar](const ServidorMinimo::Escritor&) {
             for (int i = 0; i < 100 && !soltar; ++i)
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
         },
         ErrorRed::Tipo::Transporte},
        {"cierra sin responder", [](const ServidorMinimo::Escritor&) {}, ErrorRed::Tipo::Transporte},
        {"cortada a medias",
         [](const ServidorMinimo::Escritor& e) {
             e("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/xml\r\nContent-Length: "
               "500\r\n\r\n" +
               kPong.left(40));
         },
         ErrorRed::Tipo::Transporte},
        {"500 vacio",
         [](const ServidorMinimo::Escritor& e) { responder(e, {}, "500 Internal Server Error"); },
         ErrorRed::Tipo::Estado},
        {"500 sin fallo",
         [](const ServidorMinimo::Escritor& e) { responder(e, kPong, "500 Internal Server Error"); },
         ErrorRed::Tipo::Estado},
        {"500 html",
         [](const ServidorMinimo::Escritor& e) {
             responder(e, "<html><body>Error</body></html>", "500 Internal Server Error", "text/html");
         },
         ErrorRed::Tipo::Estado},
        {"500 con fallo",
         [](const ServidorMinimo::Escritor& e) { responder(e, kFallo, "500 Internal Server Error"); },
         ErrorRed::Tipo::Fallo},
        {"fallo con 200", [](const ServidorMinimo::Escritor& e) { responder(e, kFallo); },
         ErrorRed::Tipo::Fallo},
        {"503", [](const ServidorMinimo::Escritor& e) { responder(e, {}, "503 Service Unavailable"); },
         ErrorRed::Tipo::Estado},
        {"html", [](const ServidorMinimo::Escritor& e) { responder(e, "<html/>", "200 OK", "text/html"); },
         ErrorRed::Tipo::Respuesta},
        // The capture hook is the first to refuse it.
        {"no es XML", [](const ServidorMinimo::Escritor& e) { responder(e, "<a><b></a>"); },
         ErrorRed::Tipo::Respuesta},
        {"no es SOAP", [](const ServidorMinimo::Escritor& e) { responder(e, "<a/>"); },
         ErrorRed::Tipo::Respuesta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        soltar = false;
        QString direccion;
        int posts = 0;
        ServidorMinimo servidor([&](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
            // A GET always gets the description, so only the POST reaches the case's behaviour.
            if (peticion.startsWith("GET")) return responder(escribir, wsdl(direccion));
            ++posts;
            c.post(escribir);
        });
        // The description points back at this same server's /soap.
        direccion = servidor.url("/soap");
        LectorRespuestas lector;
        lector.HTTPRIO1_RecargasAfterExecute("Ping", "<anterior/>");
        ZNQws_recargas::IxoIntegraKORVANTE cliente;
        // With a one-second limit, "sin respuesta" fails quickly instead of waiting for the
        // handler.
        cliente.setSegundosInactividad(1);
        // The capture hook feeds the reader, so a refused answer can be seen never to replace the
        // seeded one.
        cliente.setCaptura([&lector](const QString& op, const QByteArray& r) {
            lector.HTTPRIO1_RecargasAfterExecute(op, r);
        });
        cliente.setDireccionDescripcion(servidor.url("/?wsdl"));
        const Fallo f = falloDe([&] { cliente.Ping(); });
        // The handler is released before the server goes out of scope, so its destructor's join
        // does not wait out the sleep.
        soltar = true;
        EXPECT_EQ(f.tipo, c.tipo) << f.texto.toStdString();
        EXPECT_TRUE(f.pudoLlegar) << f.texto.toStdString();
        EXPECT_EQ(posts, 1);
        // Status and transport errors must not capture anything, so the reader's first label is
        // still the seeded "anterior".
        if (f.tipo == ErrorRed::Tipo::Estado || f.tipo == ErrorRed::Tipo::Transporte) {
            EXPECT_EQ(lector.TreeView1.etiqueta(0), "anterior") << "no answer was captured";
        }
    }
}

// The window's progress hook may throw while the answer is awaited; the request
// is out by then, and the caller must hear so. Before that, its own error stands.
TEST(Transporte, UnaInterrupcionTrasEnviarPudoLlegar) {
    std::atomic<bool> recibida{false}, soltar{false};
    QString direccion;
    ServidorMinimo servidor([&](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
        if (peticion.startsWith("GET")) return responder(escribir, wsdl(direccion));
        recibida = true;
        for (int i = 0; i < 100 && !soltar; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    direccion = servidor.url("/soap");
    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    cliente.setDireccionDescripcion(servidor.url("/?wsdl"));

    // A throw during the description fetch happens before any POST, so it passes through as the
    // original runtime_error.
    cliente.setProgreso([] { throw std::runtime_error("ventana cerrada"); });
    EXPECT_THROW(cliente.Ping(), std::runtime_error);
    EXPECT_FALSE(recibida);

    // This hook throws only once the server has the POST. The client must then wrap the exception
    // as a Transporte error that may have reached the network, keeping its text.
    cliente.setProgreso([&recibida] {
        if (recibida) throw std::runtime_error("ventana cerrada");
    });
    const Fallo f = falloDe([&] { cliente.Ping(); });
    // The sleeping handler is released, so the server can shut down.
    soltar = true;
    EXPECT_EQ(f.tipo, ErrorRed::Tipo::Transporte);
    EXPECT_TRUE(f.pudoLlegar);
    EXPECT_TRUE(f.texto.contains("ventana cerrada")) << f.texto.toStdString();
}

// The limit is on silence, not on the whole exchange: an answer that keeps
// coming, however slowly, is read to the end.
TEST(Transporte, UnaRespuestaLentaPeroViva) {
    QString direccion;
    ServidorMinimo servidor([&](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
        if (peticion.startsWith("GET")) return responder(escribir, wsdl(direccion));
        escribir("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/xml\r\nContent-Length: " +
                 QByteArray::number(kPong.size()) + "\r\n\r\n");
        // The body goes out in four pieces of size/4+1 bytes, 400 ms apart. Each gap is under the
        // one-second limit, though the whole answer takes longer than that.
        for (qsizetype hecho = 0; hecho < kPong.size(); hecho += kPong.size() / 4 + 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            escribir(kPong.mid(hecho, kPong.size() / 4 + 1));
        }
    });
    direccion = servidor.url("/soap");
    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    cliente.setSegundosInactividad(1);
    cliente.setDireccionDescripcion(servidor.url("/?wsdl"));
    EXPECT_NO_THROW(cliente.Ping());
}

TEST(Transporte, SinServidorNadaSeEnvia) {
    QString libre;
    { // a port that was free a moment ago and is closed now
        ServidorMinimo s([](const QByteArray&, const ServidorMinimo::Escritor&) {});
        libre = s.url("/soap");
    }
    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    cliente.setDireccionDescripcion(libre + "?wsdl");
    Fallo f = falloDe([&] { cliente.Ping(); });
    EXPECT_EQ(f.tipo, ErrorRed::Tipo::Transporte);
    EXPECT_FALSE(f.pudoLlegar);
    // These cover an empty address, file and ftp schemes, and a host under the reserved .invalid
    // name. Each must fail without claiming anything was sent.
    for (const char* direccion : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "http://nombre.invalid/x"}) {
        SCOPED_TRACE(direccion);
        cliente.setDireccionDescripcion(direccion);
        EXPECT_FALSE(falloDe([&] { cliente.Ping(); }).pudoLlegar);
    }

    // The description is there; the service address is not.
    ServidorMinimo descripcion([&libre](const QByteArray&, const ServidorMinimo::Escritor& escribir) {
        responder(escribir, wsdl(libre));
    });
    cliente.setDireccionDescripcion(descripcion.url("/?wsdl"));
    f = falloDe([&] { cliente.Ping(); });
    EXPECT_EQ(f.tipo, ErrorRed::Tipo::Transporte) << f.texto.toStdString();
    EXPECT_FALSE(f.pudoLlegar) << f.texto.toStdString();
    // The description stays loaded even though the call failed.
    EXPECT_EQ(cliente.servicio(), "ZARAROZUDAVODservice");
}

TEST(Transporte, CertificadoDeEmisorDesconocido) {
    // The description is fetched on a second try without the issuer check; the
    // request itself keeps the check and fails before anything is sent.
    QString direccion;
    int posts = 0;
    ServidorMinimo servidor(
        [&](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
            if (peticion.startsWith("GET")) return responder(escribir, wsdl(direccion));
            ++posts;
            responder(escribir, kPong);
        },
        true);
    direccion = servidor.url("/soap");
    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    cliente.setDireccionDescripcion(servidor.url("/?wsdl"));
    const Fallo f = falloDe([&] { cliente.Ping(); });
    EXPECT_EQ(f.tipo, ErrorRed::Tipo::Transporte);
    EXPECT_FALSE(f.pudoLlegar);
    // The certificate is rejected on the POST, and the message says so.
    EXPECT_TRUE(f.texto.contains("certificate", Qt::CaseInsensitive)) << f.texto.toStdString();
    EXPECT_EQ(cliente.servicio(), "ZARAROZUDAVODservice")
        << "the description was loaded: " << f.texto.toStdString();
    // The check fails in the TLS handshake, so the handler never sees the POST.
    EXPECT_EQ(posts, 0);
}

// A description asked for over https must not lead the credentials to clear
// text; one from a server whose issuer is unknown may be forged, so it must
// not lead them to another server either (that one's certificate may well be
// valid). Each is refused before any request goes anywhere.
TEST(Transporte, UnaDescripcionPorHttpsNoLlevaAOtroLado) {
    int llegadasClaro = 0;
    QString direccionClaro;
    // llegadasClaro counts every arrival of any kind, so the check below shows the plain server
    // was never contacted.
    ServidorMinimo claro([&](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
        ++llegadasClaro;
        if (peticion.startsWith("GET")) return responder(escribir, wsdl(direccionClaro));
        responder(escribir, kPong);
    });
    direccionClaro = claro.url("/soap");

    // The https server's GET behaviour is swapped per case through this function, which its
    // handler captures by reference.
    std::function<void(const ServidorMinimo::Escritor&, const QByteArray&)> servirDescripcion;
    int postsSeguro = 0;
    ServidorMinimo seguro(
        [&](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
            if (!peticion.startsWith("GET")) {
                ++postsSeguro;
                return responder(escribir, kPong);
            }
            servirDescripcion(escribir, peticion);
        },
        true);
    const QString seguroPorNombre = seguro.url("").replace("127.0.0.1", "localhost");

    const struct {
        const char* caso;
        std::function<void(const ServidorMinimo::Escritor&, const QByteArray&)> servir;
    } casos[] = {
        {"direccion http", [&](const auto& e, const QByteArray&) { responder(e, wsdl(direccionClaro)); }},
        {"direccion en otro servidor",
         [&](const auto& e, const QByteArray&) { responder(e, wsdl(seguroPorNombre + "/soap")); }},
        {"redirige a http", [&](const auto& e, const QByteArray&) { redirigir(e, claro.url("/?wsdl")); }},
        {"redirige a otro servidor",
         [&](const auto& e, const QByteArray& peticion) {
             if (peticion.startsWith("GET /otro"))
                 responder(e, wsdl(seguroPorNombre + "/soap"));
             else
                 redirigir(e, seguroPorNombre + "/otro?wsdl");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        servirDescripcion = c.servir;
        ZNQws_recargas::IxoIntegraKORVANTE cliente;
        // A fresh client per case, so no description from an earlier case is reused.
        cliente.setDireccionDescripcion(seguro.url("/?wsdl"));
        const Fallo f = falloDe([&] { cliente.Ping(); });
        EXPECT_EQ(f.tipo, ErrorRed::Tipo::Descripcion) << f.texto.toStdString();
        EXPECT_FALSE(f.pudoLlegar);
        // A refused description leaves no service name behind.
        EXPECT_EQ(cliente.servicio(), "") << "the description is not kept";
        EXPECT_EQ(llegadasClaro, 0);
        EXPECT_EQ(postsSeguro, 0);
    }
}
