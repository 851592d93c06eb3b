#pragma once
// The HTTP side of both service clients, on one libcurl handle per client so
// that the exchanges of one operation reuse the same connection.
#include "RecursosC.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>

class HttpTransport {
public:
    // A cashier must not wait minutes for a network that is not there.
    static constexpr long kSegundosConexion = 10;
    static constexpr long kSegundosIntercambio = 30;
    // Real answers are a few KiB; anything this big is refused as it arrives.
    static constexpr qsizetype kMaximoRespuesta = 4 * 1024 * 1024;
    static constexpr const char* kAgente = "Borland SOAP 1.2";

    struct Respuesta {
        long estado = 0;
        QByteArray tipoContenido; // as sent, parameters included
        QByteArray cuerpo;
    };

    // Called repeatedly while an exchange runs, so that the window can keep
    // painting itself; it must not start another exchange.
    using Progreso = std::function<void()>;

    HttpTransport();
    void setProgreso(Progreso progreso) { progreso_ = std::move(progreso); }

    // GET of a service description. An https server whose certificate comes
    // from an issuer we do not trust gets a second attempt without that check.
    // Raises ErrorRed: Transporte, or Descripcion for an error status.
    Respuesta obtenerDescripcion(const QString& url);

    // POST of one SOAP request. Raises ErrorRed: Transporte; Estado for a status
    // from 300 up other than 500; Respuesta for a text/plain or text/html answer.
    Respuesta enviar(const QString& url, const QString& accion, const QByteArray& peticion);

private:
    enum class Metodo { Get, Post };
    CURLcode ejecutar(Metodo metodo, const QByteArray& url, bool verificarEmisor, const QByteArray& accion,
                      const QByteArray& peticion, Respuesta& respuesta);
    [[noreturn]] void fallarTransporte(CURLcode codigo, const QString& url) const;

    static size_t alEscribir(char* datos, size_t tam, size_t n, void* yo);
    static int alProgresar(void* yo, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int antesDeEnviar(void* yo, char*, char*, int, int);

    CurlHandle curl_;
    Progreso progreso_;
    Respuesta* enCurso_ = nullptr;
    bool excedido_ = false;
    int envios_ = 0;       // requests libcurl sent in this exchange
    bool reenvio_ = false; // libcurl wanted to send the POST a second time
    std::exception_ptr errorProgreso_;
    char errorCurl_[CURL_ERROR_SIZE] = {};
};
