/*
 * Runs a loopback HTTP or HTTPS test server that hands each complete request to a caller-supplied
 * responder on one background thread. The constructor builds the optional TLS context, binds a
 * kernel-chosen port and starts the thread, which accepts, reads, answers and closes one
 * connection at a time. The responder writes through an Escritor closure over the current socket
 * and SSL object. The destructor and that thread share parar_ and conexion_. It shuts both sockets
 * down so a blocked accept or read returns, and it joins the thread before it closes anything.
 */
#include "ServidorMinimo.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

SSL_CTX* contextoAutofirmado() {
    // Builds a certificate that is its own issuer: an EC P-256 key, serial 1, valid from one hour
    // before now to one hour after, with subject CN "localhost" copied to the issuer and signed
    // with that same key.
    EVP_PKEY* clave = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, clave);
    X509_NAME* nombre = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert, nombre);
    X509_sign(cert, clave, EVP_sha256());
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // The context holds its own references to the certificate and key, so the local ones can be
    // released whatever the outcome.
    const bool ok = SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, clave) == 1;
    X509_free(cert);
    EVP_PKEY_free(clave);
    if (!ok) throw std::runtime_error("ServidorMinimo: certificado");
    return ctx;
}

} // namespace

ServidorMinimo::ServidorMinimo(Responder responder, bool tls) : responder_(std::move(responder)) {
    // The TLS context is created first, so a certificate failure throws before any socket is
    // opened.
    if (tls) tls_ = contextoAutofirmado();
    escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = 0; // a free port, read back below
    socklen_t largo = sizeof dir;
    // Any failure from socket, bind, listen or getsockname ends construction with an exception,
    // and no thread has been started yet.
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
        ::listen(escucha_, 8) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
        throw std::runtime_error("ServidorMinimo: no se pudo escuchar");
    puerto_ = ntohs(dir.sin_port);
    // The thread starts last, so it sees escucha_, puerto_ and tls_ already set.
    hilo_ = std::thread([this] { atender(); });
}

ServidorMinimo::~ServidorMinimo() {
    // This is set before the shutdowns, so the woken loop sees it and leaves instead of calling
    // accept again.
    parar_ = true;
    ::shutdown(escucha_, SHUT_RDWR);                                      // wakes the blocked accept()
    if (const int c = conexion_.load(); c >= 0) ::shutdown(c, SHUT_RDWR); // and a blocked recv()
    // Joined before the close, so the thread never uses a descriptor that is already closed.
    hilo_.join();
    ::close(escucha_);
    // SSL_CTX_free does nothing with null, which covers the plain-HTTP case.
    SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

QString ServidorMinimo::url(const char* ruta) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls_ ? "https" : "http")
        .arg(puerto_)
        .arg(QLatin1String(ruta));
}

void ServidorMinimo::atender() {
    while (!parar_) {
        // This fails once the destructor shuts the socket down, and the loop condition then ends
        // the thread.
        const int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        // Published so the destructor can shut down a connection that is blocked in a read.
        conexion_ = c;
        SSL* ssl = nullptr;
        if (tls_) {
            ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
            SSL_set_fd(ssl, c);
            if (SSL_accept(ssl) != 1) { // the client refused our certificate
                SSL_free(ssl);
                conexion_ = -1;
                ::close(c);
                continue;
            }
        }
        // The closure loops over partial writes. MSG_NOSIGNAL makes a closed peer return an error
        // rather than raise SIGPIPE, and any result of zero or less reports false to the
        // responder.
        const Escritor escribir = [c, ssl](const QByteArray& datos) {
            qsizetype hecho = 0;
            while (hecho < datos.size()) {
                const auto resto = static_cast<size_t>(datos.size() - hecho);
                const ssize_t n = ssl ? SSL_write(ssl, datos.constData() + hecho, static_cast<int>(resto))
                                      : ::send(c, datos.constData() + hecho, resto, MSG_NOSIGNAL);
                if (n <= 0) return false;
                hecho += n;
            }
            return true;
        };
        // One request per connection: the answers say "Connection: close", so a
        // client never waits on a connection this single thread is not serving.
        QByteArray recibido;
        char buf[4096];
        for (;;) {
            // The loop reads until the head and the whole declared body are in. Content-Length is
            // matched case-insensitively and only inside the head, and 15 is the length of
            // "content-length:". For example, with the blank line at index 40 and "Content-Length:
            // 5", the loop waits for 49 bytes. With no header, largo stays 0.
            const qsizetype fin = recibido.indexOf("\r\n\r\n");
            if (fin >= 0) {
                qsizetype largo = 0;
                const qsizetype cl = recibido.toLower().indexOf("content-length:");
                if (cl >= 0 && cl < fin)
                    largo =
                        recibido.mid(cl + 15, recibido.indexOf("\r\n", cl) - cl - 15).trimmed().toLongLong();
                if (recibido.size() >= fin + 4 + largo) {
                    // Extra bytes past the body are left out, so the responder sees exactly one
                    // request.
                    responder_(recibido.left(fin + 4 + largo), escribir);
                    break;
                }
            }
            const ssize_t n = ssl ? SSL_read(ssl, buf, sizeof buf) : ::recv(c, buf, sizeof buf, 0);
            // A peer that closes, or a shutdown from the destructor, ends the connection without
            // calling the responder.
            if (n <= 0) break;
            recibido.append(buf, n);
        }
        // Cleared before close, so the destructor cannot shut down a descriptor number that has
        // already been reused.
        SSL_free(ssl);
        conexion_ = -1;
        ::close(c);
    }
}
