#include "ServidorMinimo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

ServidorMinimo::ServidorMinimo(Responder responder) : responder_(std::move(responder)) {
    escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = 0; // a free port, read back below
    socklen_t largo = sizeof dir;
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
        ::listen(escucha_, 8) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
        throw std::runtime_error("ServidorMinimo: no se pudo escuchar");
    puerto_ = ntohs(dir.sin_port);
    hilo_ = std::thread([this] { atender(); });
}

ServidorMinimo::~ServidorMinimo() {
    parar_ = true;
    ::shutdown(escucha_, SHUT_RDWR); // wakes the blocked accept()
    if (const int c = conexion_.load(); c >= 0) ::shutdown(c, SHUT_RDWR); // and a blocked recv()
    hilo_.join();
    ::close(escucha_);
}

QString ServidorMinimo::url(const char* ruta) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(puerto_).arg(QLatin1String(ruta));
}

bool ServidorMinimo::escribir(int socket, const QByteArray& datos) {
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        const ssize_t n = ::send(socket, datos.constData() + hecho, static_cast<size_t>(datos.size() - hecho),
                                 MSG_NOSIGNAL);
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

void ServidorMinimo::atender() {
    while (!parar_) {
        const int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        conexion_ = c;
        // Several requests may come over one connection (the client keeps it).
        QByteArray recibido;
        char buf[4096];
        for (;;) {
            const qsizetype fin = recibido.indexOf("\r\n\r\n");
            if (fin >= 0) {
                qsizetype largo = 0;
                const qsizetype cl = recibido.toLower().indexOf("content-length:");
                if (cl >= 0 && cl < fin) largo = recibido.mid(cl + 15, recibido.indexOf("\r\n", cl) - cl - 15).trimmed().toLongLong();
                if (recibido.size() >= fin + 4 + largo) {
                    responder_(recibido.left(fin + 4 + largo), c);
                    recibido.remove(0, fin + 4 + largo);
                    continue;
                }
            }
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            recibido.append(buf, n);
        }
        conexion_ = -1;
        ::close(c);
    }
}
