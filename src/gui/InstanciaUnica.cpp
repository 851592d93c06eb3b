/*
 * Derives a socket name from the user and the display. A second launch uses it to post one fixed
 * request line, and the running instance listens on it and answers that line by bringing its
 * window forward. pedirAlFrente is the client side and runs before anything else starts. escuchar
 * opens the server once the window exists, and atenderConexion compares each incoming line with
 * kPedido.
 */
#include "InstanciaUnica.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

namespace {
// The one request there is; anything else on the socket is ignored.
const QByteArray kPedido = QByteArrayLiteral("RedIxo:0x1400\n");

QString usuario() {
    // Falls back to the numeric uid when the user has no passwd entry.
    if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::getuid());
}

QString pantalla() {
    QString d = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (d.isEmpty()) d = qEnvironmentVariable("DISPLAY");
    return d.isEmpty() ? QStringLiteral("sin-pantalla") : d;
}
} // namespace

QString InstanciaUnica::nombrePorDefecto() {
    static const QRegularExpression raros(QStringLiteral("[^A-Za-z0-9._-]"));
    QString nombre = QStringLiteral("RedIxo-%1-%2").arg(usuario(), pantalla());
    // Anything other than letters, digits, dot, underscore or hyphen becomes an underscore:
    // display ":0" gives "_0".
    nombre.replace(raros, QStringLiteral("_"));
    QString carpeta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (carpeta.isEmpty() || !QDir(carpeta).exists()) carpeta = QDir::tempPath();
    return QDir(carpeta).filePath(nombre);
}

InstanciaUnica::InstanciaUnica(QString nombre, QObject* parent)
    : QObject(parent), nombre_(std::move(nombre)) {}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::pedirAlFrente() {
    QLocalSocket socket;
    socket.connectToServer(nombre_, QIODevice::WriteOnly);
    // If no server answers within a second, including a stale socket file, this process becomes
    // the instance.
    if (!socket.waitForConnected(1000)) return false;
    socket.write(kPedido);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool InstanciaUnica::escuchar(QWidget* ventana) {
    ventana_ = ventana;
    if (!servidor_) {
        servidor_ = new QLocalServer(this);
        // UserAccessOption restricts the socket to the same user.
        servidor_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(servidor_, &QLocalServer::newConnection, this, &InstanciaUnica::atenderConexion);
    }
    if (servidor_->isListening()) return true;
    if (servidor_->listen(nombre_)) return true;
    if (servidor_->serverError() != QAbstractSocket::AddressInUseError) return false;
    // The name is taken: by a crashed instance's leftover file (nobody answers)
    // or by an instance that started while we were starting.
    QLocalSocket prueba;
    prueba.connectToServer(nombre_);
    // A server answered, so a live instance holds the name; its socket is not removed.
    if (prueba.waitForConnected(1000)) return false;
    QLocalServer::removeServer(nombre_);
    return servidor_->listen(nombre_);
}

void InstanciaUnica::atenderConexion() {
    while (QLocalSocket* s = servidor_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            // The request is one short line; it may arrive in pieces.
            if (s->bytesAvailable() < kPedido.size() && s->state() == QLocalSocket::ConnectedState) return;
            const QByteArray pedido = s->read(kPedido.size());
            s->disconnectFromServer();
            if (pedido != kPedido) return;
            if (ventana_) traerAlFrente(ventana_);
            emit alFrentePedido();
        });
    }
}

void InstanciaUnica::traerAlFrente(QWidget* ventana) {
    if (ventana->isMinimized()) {
        // Clears only the minimised bit and keeps other state flags such as maximised.
        ventana->setWindowState((ventana->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        ventana->showNormal();
    } else {
        ventana->show();
        ventana->raise();
    }
    ventana->activateWindow();
}
