#pragma once
// A throwaway HTTP server on loopback for the transport corners the network
// simulator does not play (huge answers). One thread, one connection at a time.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class ServidorMinimo {
public:
    // Gets the request (head and body) and the socket; writes the whole answer.
    using Responder = std::function<void(const QByteArray& peticion, int socket)>;

    explicit ServidorMinimo(Responder responder);
    ~ServidorMinimo();
    ServidorMinimo(const ServidorMinimo&) = delete;
    ServidorMinimo& operator=(const ServidorMinimo&) = delete;

    QString url(const char* ruta) const;

    // Writes everything or gives up when the client has gone; false then.
    static bool escribir(int socket, const QByteArray& datos);

private:
    void atender();

    Responder responder_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> conexion_{-1};
    std::thread hilo_;
};
