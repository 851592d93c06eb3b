// Transport corners played by a throwaway server: answers too big to keep,
// and a server that is not there.
#include "ImprimeQString.h"
#include "ServidorMinimo.h"
#include "common/Errores.h"
#include "net/ZNQws_recargas.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray wsdl(const QString& direccion) {
    QFile f(QStringLiteral(REDIXO_FIXTURES_DIR "/net/servicios.wsdl"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().replace("http://127.0.0.1:11019/znqIntegraSP/ZNQws", direccion.toUtf8());
}

void responder(const ServidorMinimo::Escritor& escribir, const QByteArray& cuerpo) {
    escribir("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/xml\r\nContent-Length: " +
             QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo);
}

// 50 MiB of one element's text, sent until the client hangs up.
void responderEnorme(const ServidorMinimo::Escritor& escribir) {
    constexpr qint64 total = 50LL * 1024 * 1024;
    if (!escribir("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/xml\r\nContent-Length: " +
                  QByteArray::number(total) + "\r\n\r\n<a>"))
        return;
    const QByteArray bloque(64 * 1024, 'x');
    for (qint64 hecho = 3; hecho < total; hecho += bloque.size())
        if (!escribir(bloque)) return;
}

ErrorRed::Tipo tipoDeFallo(const std::function<void()>& llamada, QString* texto = nullptr) {
    try {
        llamada();
    } catch (const ErrorRed& e) {
        if (texto) *texto = e.texto();
        return e.tipo();
    }
    ADD_FAILURE() << "the call did not fail";
    return ErrorRed::Tipo::Respuesta;
}

} // namespace

TEST(Transporte, UnaRespuestaEnormeFallaSinGuardarla) {
    QString direccion;
    ServidorMinimo servidor(
        [&direccion](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
            if (peticion.startsWith("GET /grande"))
                responderEnorme(escribir);
            else if (peticion.startsWith("GET"))
                responder(escribir, wsdl(direccion));
            else
                responderEnorme(escribir);
        });
    direccion = servidor.url("/soap");

    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    int capturas = 0, progresos = 0;
    cliente.setCaptura([&capturas](const QString&, const QByteArray&) { ++capturas; });
    cliente.setProgreso([&progresos] { ++progresos; });

    QString texto;
    cliente.setDireccionDescripcion(servidor.url("/grande?wsdl"));
    EXPECT_EQ(tipoDeFallo([&] { cliente.Ping(); }, &texto), ErrorRed::Tipo::Transporte);
    EXPECT_TRUE(texto.contains("excede")) << texto.toStdString();

    cliente.setDireccionDescripcion(servidor.url("/?wsdl"));
    EXPECT_EQ(tipoDeFallo([&] { cliente.Ping(); }, &texto), ErrorRed::Tipo::Transporte);
    EXPECT_TRUE(texto.contains("excede")) << texto.toStdString();
    EXPECT_EQ(capturas, 0);
    EXPECT_GT(progresos, 0) << "the window gets its chance to repaint during the exchange";
}

TEST(Transporte, SinServidorFallaComoTransporte) {
    QString libre;
    { // a port that was free a moment ago and is closed now
        ServidorMinimo s([](const QByteArray&, const ServidorMinimo::Escritor&) {});
        libre = s.url("/?wsdl");
    }
    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    cliente.setDireccionDescripcion(libre);
    EXPECT_EQ(tipoDeFallo([&] { cliente.Ping(); }), ErrorRed::Tipo::Transporte);
    for (const char* direccion : {"", "file:///etc/passwd", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(direccion);
        cliente.setDireccionDescripcion(direccion);
        EXPECT_THROW(cliente.Ping(), ErrorRed);
    }
}

TEST(Transporte, CertificadoDeEmisorDesconocido) {
    // The description is fetched on a second try without the issuer check; the
    // request itself keeps the check and fails.
    QString direccion;
    int posts = 0;
    ServidorMinimo servidor(
        [&](const QByteArray& peticion, const ServidorMinimo::Escritor& escribir) {
            if (peticion.startsWith("GET")) return responder(escribir, wsdl(direccion));
            ++posts;
            responder(escribir,
                      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                      "<SOAP-ENV:Body><Pong/></SOAP-ENV:Body></SOAP-ENV:Envelope>");
        },
        true);
    direccion = servidor.url("/soap");
    ZNQws_recargas::IxoIntegraKORVANTE cliente;
    cliente.setDireccionDescripcion(servidor.url("/?wsdl"));
    QString texto;
    EXPECT_EQ(tipoDeFallo([&] { cliente.Ping(); }, &texto), ErrorRed::Tipo::Transporte);
    EXPECT_TRUE(texto.contains("certificate", Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_EQ(cliente.servicio(), "ZARAROZUDAVODservice")
        << "the description was loaded: " << texto.toStdString();
    EXPECT_EQ(posts, 0);
}
