#pragma once
// A throwaway HTTP server on loopback for the transport corners the network
// simulator does not play (huge answers, TLS with a certificate nobody vouches
// for). One thread, one connection at a time.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class ServidorMinimo {
public:
    // Writes to the client; false once the client has gone.
    using Escritor = std::function<bool(const QByteArray&)>;
    // Gets the request (head and body); writes the whole answer.
    using Responder = std::function<void(const QByteArray& peticion, const Escritor& escribir)>;

    // With `tls`, the server speaks https with a fresh self-signed certificate
    // for "localhost" (so neither its issuer nor its name match 127.0.0.1).
    explicit ServidorMinimo(Responder responder, bool tls = false);
    ~ServidorMinimo();
    ServidorMinimo(const ServidorMinimo&) = delete;
    ServidorMinimo& operator=(const ServidorMinimo&) = delete;

    QString url(const char* ruta) const;

private:
    void atender();

    Responder responder_;
    void* tls_ = nullptr; // SSL_CTX
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> conexion_{-1};
    std::thread hilo_;
};
