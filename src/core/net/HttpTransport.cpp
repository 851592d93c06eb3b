#include "HttpTransport.h"

#include "common/Errores.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <utility>

namespace {

struct IniciaCurl {
    IniciaCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The network's servers have been known to run with certificates whose dates
// or names do not match; those are accepted. The chain itself is still checked.
CURLcode sinFechas(CURL*, void* contextoSsl, void*) {
    X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(static_cast<SSL_CTX*>(contextoSsl)),
                                X509_V_FLAG_NO_CHECK_TIME);
    return CURLE_OK;
}

bool esTextoPlanoOHtml(const QByteArray& tipoContenido) {
    const QByteArray tipo = tipoContenido.left(tipoContenido.indexOf(';')).trimmed().toLower();
    return tipo == "text/plain" || tipo == "text/html";
}

} // namespace

HttpTransport::HttpTransport() {
    static IniciaCurl inicio;
    curl_.reset(curl_easy_init());
    if (!curl_) throw ErrorRed(ErrorRed::Tipo::Transporte, QStringLiteral("No se pudo iniciar libcurl"));
}

size_t HttpTransport::alEscribir(char* datos, size_t tam, size_t n, void* yo) {
    auto* self = static_cast<HttpTransport*>(yo);
    const size_t total = tam * n;
    if (self->enCurso_->cuerpo.size() + static_cast<qsizetype>(total) > kMaximoRespuesta) {
        self->excedido_ = true;
        return 0; // libcurl stops the transfer with CURLE_WRITE_ERROR
    }
    self->enCurso_->cuerpo.append(datos, static_cast<qsizetype>(total));
    return total;
}

int HttpTransport::alProgresar(void* yo, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* self = static_cast<HttpTransport*>(yo);
    // Silence is timed only once a request is on its way; connecting has its
    // own limit. libcurl calls this at least once a second, even when idle.
    if (self->envios_ > 0) {
        const auto ahora = std::chrono::steady_clock::now();
        if (dlnow + ulnow != self->movido_) {
            self->movido_ = dlnow + ulnow;
            self->ultimoMovimiento_ = ahora;
        } else if (ahora - self->ultimoMovimiento_ >= self->inactividad_) {
            self->callada_ = true;
            return 1;
        }
    }
    if (!self->progreso_) return 0;
    try {
        self->progreso_();
        return 0;
    } catch (...) {
        // No exception may cross libcurl; it is raised again after the transfer.
        self->errorProgreso_ = std::current_exception();
        return 1;
    }
}

int HttpTransport::antesDeEnviar(void* yo, char*, char*, int, int) {
    // Called on the connection the request is about to be written to, after
    // any TLS handshake: from here on the network may get the request.
    // When a kept-alive connection dies after the request went out, libcurl
    // quietly sends it again on a new one. The server may well have acted on
    // the first copy, and a top-up or a payment must never go twice: the
    // exchange fails instead, and the operation's re-query finds out.
    auto* self = static_cast<HttpTransport*>(yo);
    if (++self->envios_ > 1 && self->metodo_ == Metodo::Post) {
        self->reenvio_ = true;
        return CURL_PREREQFUNC_ABORT;
    }
    self->ultimoMovimiento_ = std::chrono::steady_clock::now();
    return CURL_PREREQFUNC_OK;
}

CURLcode HttpTransport::ejecutar(Metodo metodo, const QByteArray& url, bool verificarEmisor,
                                 const QByteArray& accion, const QByteArray& peticion, Respuesta& respuesta) {
    CURL* c = curl_.get();
    // A reset keeps the open connections; only the options start afresh.
    curl_easy_reset(c);
    respuesta = {};
    respuesta.emisorVerificado = verificarEmisor;
    enCurso_ = &respuesta;
    metodo_ = metodo;
    excedido_ = false;
    envios_ = 0;
    reenvio_ = false;
    callada_ = false;
    movido_ = -1;
    errorProgreso_ = nullptr;
    errorCurl_[0] = '\0';

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_USERAGENT, kAgente);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kSegundosConexion);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorCurl_);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpTransport::alEscribir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &HttpTransport::alProgresar);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, verificarEmisor ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &sinFechas);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &HttpTransport::antesDeEnviar);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, this);

    CurlLista cabeceras;
    auto agregar = [&cabeceras](const QByteArray& linea) {
        curl_slist* l = curl_slist_append(cabeceras.get(), linea.constData());
        if (!l) throw std::bad_alloc();
        cabeceras.release();
        cabeceras.reset(l);
    };
    if (metodo == Metodo::Get) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        // A description asked for over https never falls back to clear text.
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
                         url.toLower().startsWith("https:") ? "https" : "http,https");
        agregar("Accept: */*");
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, peticion.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(peticion.size()));
        agregar("SOAPAction: \"" + accion + '"');
        agregar("Content-Type: text/xml");
        agregar("Expect:"); // no 100-continue round trip for a few KiB
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras.get());

    const CURLcode codigo = curl_easy_perform(c);
    enCurso_ = nullptr;
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (errorProgreso_) interrumpido(url);
    char* efectiva = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &efectiva) == CURLE_OK && efectiva)
        respuesta.urlEfectiva = QString::fromUtf8(efectiva);
    if (codigo == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &respuesta.estado);
        char* tipo = nullptr;
        if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo)
            respuesta.tipoContenido = tipo;
    }
    return codigo;
}

void HttpTransport::interrumpido(const QByteArray& url) {
    const std::exception_ptr error = std::exchange(errorProgreso_, nullptr);
    // Before the request went out the hook's own error is the whole story.
    // After, the caller must above all learn that the network may have it.
    if (metodo_ != Metodo::Post || envios_ == 0) std::rethrow_exception(error);
    QString motivo;
    try {
        std::rethrow_exception(error);
    } catch (const ErrorRedIxo& e) {
        motivo = e.texto();
    } catch (const std::exception& e) {
        motivo = QString::fromLocal8Bit(e.what());
    } catch (...) {
        motivo = QStringLiteral("error desconocido");
    }
    throw ErrorRed(ErrorRed::Tipo::Transporte,
                   QStringLiteral("La petición a %1 se interrumpió después de enviarse: %2")
                       .arg(QString::fromUtf8(url), motivo),
                   0, ErrorRed::Alcance::PudoLlegar);
}

void HttpTransport::fallarTransporte(CURLcode codigo, const QString& url) const {
    // A description GET carries nothing the network acts on.
    const auto alcance =
        metodo_ == Metodo::Post && envios_ > 0 ? ErrorRed::Alcance::PudoLlegar : ErrorRed::Alcance::NoEnviada;
    if (excedido_)
        throw ErrorRed(
            ErrorRed::Tipo::Transporte,
            QStringLiteral("La respuesta de %1 excede el máximo de %2 bytes").arg(url).arg(kMaximoRespuesta),
            0, alcance);
    if (reenvio_)
        throw ErrorRed(
            ErrorRed::Tipo::Transporte,
            QStringLiteral("%1 cerró la conexión sin responder; la petición no se envía de nuevo").arg(url),
            0, alcance);
    if (callada_)
        throw ErrorRed(ErrorRed::Tipo::Transporte,
                       QStringLiteral("%1 no respondió en %2 segundos")
                           .arg(url)
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(inactividad_).count()),
                       0, alcance);
    const QString detalle =
        errorCurl_[0] ? QString::fromUtf8(errorCurl_) : QString::fromUtf8(curl_easy_strerror(codigo));
    throw ErrorRed(ErrorRed::Tipo::Transporte,
                   QStringLiteral("Sin comunicación con %1: %2").arg(url, detalle), 0, alcance);
}

HttpTransport::Respuesta HttpTransport::obtenerDescripcion(const QString& url) {
    const QByteArray u = url.trimmed().toUtf8();
    Respuesta r;
    CURLcode codigo = ejecutar(Metodo::Get, u, true, {}, {}, r);
    if (codigo == CURLE_PEER_FAILED_VERIFICATION) codigo = ejecutar(Metodo::Get, u, false, {}, {}, r);
    // Over https, only a redirect can lead to a protocol that is not allowed.
    if (codigo == CURLE_UNSUPPORTED_PROTOCOL && u.toLower().startsWith("https:"))
        throw ErrorRed(ErrorRed::Tipo::Descripcion,
                       QStringLiteral("La descripción del servicio %1 redirige a %2, que no es https")
                           .arg(url, r.urlEfectiva));
    if (codigo != CURLE_OK) fallarTransporte(codigo, url);
    if (r.estado < 200 || r.estado >= 300)
        throw ErrorRed(ErrorRed::Tipo::Descripcion,
                       QStringLiteral("La descripción del servicio %1 respondió con el estado HTTP %2")
                           .arg(url)
                           .arg(r.estado),
                       r.estado);
    return r;
}

HttpTransport::Respuesta HttpTransport::enviar(const QString& url, const QString& accion,
                                               const QByteArray& peticion) {
    Respuesta r;
    const CURLcode codigo = ejecutar(Metodo::Post, url.toUtf8(), true, accion.toUtf8(), peticion, r);
    if (codigo != CURLE_OK) fallarTransporte(codigo, url);
    // An answer came back: the request reached the network.
    if (r.estado >= 300 && r.estado != 500)
        throw ErrorRed(
            ErrorRed::Tipo::Estado,
            QStringLiteral("El servicio %1 respondió con el estado HTTP %2").arg(url).arg(r.estado), r.estado,
            ErrorRed::Alcance::PudoLlegar);
    if (r.estado != 500 && esTextoPlanoOHtml(r.tipoContenido))
        throw ErrorRed(ErrorRed::Tipo::Respuesta,
                       QStringLiteral("El servicio %1 respondió con %2 en lugar de XML")
                           .arg(url, QString::fromLatin1(r.tipoContenido)),
                       r.estado, ErrorRed::Alcance::PudoLlegar);
    return r;
}
