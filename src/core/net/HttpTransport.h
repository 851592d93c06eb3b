#pragma once
// The HTTP side of both service clients, on one libcurl handle per client so
// that the exchanges of one operation reuse the same connection.
#include "RecursosC.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>

class HttpTransport {
public:
    // A cashier must not wait minutes for a network that is not there.
    static constexpr long kSegundosConexion = 10;
    // Once a request has gone out there is no total limit: a slow answer may
    // still be the network confirming a top-up. Only an answer that stays
    // silent this long (no byte either way) ends the exchange.
    static constexpr long kSegundosInactividad = 60;
    // Real answers are a few KiB; anything this big is refused as it arrives.
    static constexpr qsizetype kMaximoRespuesta = 4 * 1024 * 1024;
    static constexpr const char* kAgente = "Borland SOAP 1.2";

    struct Respuesta {
        long estado = 0;
        QByteArray tipoContenido; // as sent, parameters included
        QByteArray cuerpo;
        QString urlEfectiva;          // after redirects
        bool emisorVerificado = true; // false: fetched on the attempt without the issuer check
    };

    // Called repeatedly while an exchange runs, so that the window can keep
    // painting itself; it must not start another exchange. What it throws
    // ends the exchange and is raised again once libcurl has let go of it; on
    // a POST whose request may already be out it comes as an ErrorRed
    // (Transporte, PudoLlegar) carrying its text instead.
    using Progreso = std::function<void()>;

    HttpTransport();
    void setProgreso(Progreso progreso) { progreso_ = std::move(progreso); }
    void setSegundosInactividad(long segundos) { inactividad_ = std::chrono::seconds(segundos); }

    // GET of a service description. An https server whose certificate comes
    // from an issuer we do not trust gets a second attempt without that check
    // (emisorVerificado tells). A description asked for over https is only
    // followed to https redirects. Every error it raises is NoEnviada:
    // Transporte, or Descripcion for an error status or a redirect to http.
    Respuesta obtenerDescripcion(const QString& url);

    // POST of one SOAP request. Raises ErrorRed. NoEnviada only when the
    // request was never handed to a connection (bad address, name lookup,
    // refused, connect timeout, TLS handshake): Transporte. From the moment
    // libcurl is about to write the request, every error is PudoLlegar:
    // Transporte (silence past the inactivity limit, connection lost, the
    // resend libcurl wanted, an oversized answer), Estado for a status from
    // 300 up other than 500, Respuesta for a text/plain or text/html answer.
    // A 500, whatever it carries, is returned for the caller to judge.
    Respuesta enviar(const QString& url, const QString& accion, const QByteArray& peticion);

private:
    enum class Metodo { Get, Post };
    CURLcode ejecutar(Metodo metodo, const QByteArray& url, bool verificarEmisor, const QByteArray& accion,
                      const QByteArray& peticion, Respuesta& respuesta);
    [[noreturn]] void fallarTransporte(CURLcode codigo, const QString& url) const;
    [[noreturn]] void interrumpido(const QByteArray& url);

    static size_t alEscribir(char* datos, size_t tam, size_t n, void* yo);
    static int alProgresar(void* yo, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow);
    static int antesDeEnviar(void* yo, char*, char*, int, int);

    CurlHandle curl_;
    Progreso progreso_;
    std::chrono::steady_clock::duration inactividad_ = std::chrono::seconds(kSegundosInactividad);
    Metodo metodo_ = Metodo::Get;
    Respuesta* enCurso_ = nullptr;
    bool excedido_ = false;
    int envios_ = 0;       // requests libcurl was about to write in this exchange
    bool reenvio_ = false; // libcurl wanted to send the POST a second time
    bool callada_ = false; // the answer kept silent past the inactivity limit
    curl_off_t movido_ = 0;
    std::chrono::steady_clock::time_point ultimoMovimiento_;
    std::exception_ptr errorProgreso_;
    char errorCurl_[CURL_ERROR_SIZE] = {};
};
