/*
 * Serves one TCP client as a series of HTTP/1.x requests: bytes from readyRead pile up in bufer_,
 * leer feeds them to procesarUna one request at a time, the handler builds each answer and
 * escribir writes it. rechazar answers whatever the parser refuses and always closes the
 * connection. The flags esperandoRespuesta_ and cerrando_ stop further parsing, so answers leave
 * in request order and nothing is parsed once closing has started.
 */
#include "ConexionHttp.h"

#include <QTimer>

namespace {

// A code not listed here still gets a reason phrase, so 201 is written as "201 Status".
QByteArray textoEstado(int estado) {
    switch (estado) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

ConexionHttp::ConexionHttp(QTcpSocket* socket, Manejador manejador, QObject* padre)
    : QObject(padre), socket_(socket), manejador_(std::move(manejador)) {
    // The socket is destroyed with the connection, and socket_ is a QPointer, so it reads null if
    // the socket goes first.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &ConexionHttp::leer);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        if (socket_ && socket_->state() == QAbstractSocket::UnconnectedState) deleteLater();
    });
}

void ConexionHttp::leer() {
    if (!socket_ || cerrando_) return;
    bufer_.append(socket_->readAll());
    // Parses each complete buffered request, pipelined ones included, until one is incomplete, an
    // answer is delayed or the connection is closing.
    while (!esperandoRespuesta_ && !cerrando_ && procesarUna()) {
    }
}

bool ConexionHttp::procesarUna() {
    const qsizetype finCabeceras = bufer_.indexOf("\r\n\r\n");
    if (finCabeceras < 0) {
        // Without a header end, more than MaxCabeceras (65536) bytes gets a 431 instead of waiting
        // for more bytes.
        if (bufer_.size() > MaxCabeceras) rechazar(431, "cabeceras demasiado largas");
        return false;
    }
    if (finCabeceras > MaxCabeceras) {
        rechazar(431, "cabeceras demasiado largas");
        return false;
    }
    const QList<QByteArray> lineas = bufer_.left(finCabeceras).split('\n');
    PeticionHttp p;
    const QList<QByteArray> inicio = lineas.first().trimmed().split(' ');
    // The request line must be exactly three parts split on single spaces, e.g. "GET /x HTTP/1.1";
    // a double space makes an empty part and a 400.
    if (inicio.size() != 3 || inicio[0].isEmpty() || inicio[1].isEmpty() ||
        !inicio[2].startsWith("HTTP/1.")) {
        rechazar(400, "línea de petición inválida");
        return false;
    }
    p.metodo = inicio[0];
    p.ruta = inicio[1];
    p.version = inicio[2];
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        QByteArray l = lineas[i];
        if (l.endsWith('\r')) l.chop(1);
        const qsizetype dos = l.indexOf(':');
        if (dos <= 0) {
            rechazar(400, "cabecera inválida");
            return false;
        }
        p.cabeceras.append({l.left(dos).trimmed(), l.mid(dos + 1).trimmed()});
    }
    if (p.tieneCabecera("Transfer-Encoding")) {
        rechazar(411, "solo se aceptan cuerpos con Content-Length");
        return false;
    }
    qint64 largo = 0;
    bool hayLargo = false;
    for (const auto& c : p.cabeceras) {
        if (c.first.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const qint64 v = c.second.toLongLong(&ok);
        // Repeated Content-Length values must agree. A negative value, a non-number or a leading
        // '+' (which toLongLong accepts) gives a 400.
        if (!ok || v < 0 || (hayLargo && v != largo) || c.second.startsWith('+')) {
            rechazar(400, "Content-Length inválido");
            return false;
        }
        largo = v;
        hayLargo = true;
    }
    if (largo > MaxCuerpo) {
        rechazar(413, "cuerpo demasiado grande");
        return false;
    }
    const qsizetype inicioCuerpo = finCabeceras + 4;
    // When the body is incomplete, nothing is consumed and the request is parsed again from the
    // start on the next read. continuarEnviado_ keeps those re-parses from sending 100 Continue
    // twice.
    if (bufer_.size() - inicioCuerpo < largo) {
        if (!continuarEnviado_ && p.cabecera("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
            socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
            continuarEnviado_ = true;
        }
        return false;
    }
    p.cuerpo = bufer_.mid(inicioCuerpo, largo);
    bufer_.remove(0, inicioCuerpo + largo);
    continuarEnviado_ = false;

    const QByteArray conexion = p.cabecera("Connection").toLower();
    // HTTP/1.1 stays open unless Connection says close, and HTTP/1.0 closes unless it says
    // keep-alive, so a 1.0 request without Connection is answered and then closed.
    const bool mantener =
        p.version == "HTTP/1.1" ? !conexion.contains("close") : conexion.contains("keep-alive");

    RespuestaHttp r = manejador_(p);
    // A delayed answer stops the parse loop. The timer writes its own copy of r and then calls
    // leer to parse what arrived meanwhile, which keeps the answers in order.
    if (r.retrasoMs > 0) {
        esperandoRespuesta_ = true;
        QTimer::singleShot(r.retrasoMs, this, [this, r, mantener] {
            esperandoRespuesta_ = false;
            escribir(r, mantener);
            if (!cerrando_) leer(); // requests that arrived meanwhile
        });
        return false;
    }
    escribir(r, mantener);
    return !cerrando_;
}

void ConexionHttp::escribir(const RespuestaHttp& r, bool mantener) {
    if (!socket_) return;
    // cortar drops the connection without any answer, and abort discards unsent bytes.
    if (r.cortar) {
        cerrando_ = true;
        socket_->abort();
        deleteLater();
        return;
    }
    QByteArray s = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + textoEstado(r.estado) + "\r\n";
    s += "Server: redixo-netsim\r\n";
    if (!r.tipo.isEmpty()) s += "Content-Type: " + r.tipo + "\r\n";
    s += "Content-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\n";
    s += mantener ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    s += "\r\n";
    s += r.cuerpo;
    socket_->write(s);
    if (!mantener) {
        cerrando_ = true;
        // disconnectFromHost writes out the pending bytes first; the disconnected signal then
        // deletes the connection.
        socket_->disconnectFromHost();
    }
}

void ConexionHttp::rechazar(int estado, const QByteArray& razon) {
    RespuestaHttp r;
    r.estado = estado;
    r.tipo = "text/plain; charset=utf-8";
    r.cuerpo = razon + "\n";
    // Bytes after the refused request are discarded, since the connection closes anyway.
    bufer_.clear();
    escribir(r, false);
}
