#include "common/Secretos.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The registry is one per process: each test registers secrets of its own.

TEST(Secretos, OcultaCadaAparicionYSuFormaEnXml) {
    Secretos::registrar(QStringLiteral("Pq7&<z"));
    Secretos::registrar(QStringLiteral("corta1"));
    // Registered after the shorter one it contains: still masked whole.
    Secretos::registrar(QStringLiteral("corta1-y-larga"));
    Secretos::registrar(QStringLiteral("Pq7&<z")); // twice is harmless
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"clave Pq7&<z rechazada", "clave ******** rechazada"},
        {"Pq7&<zPq7&<z y Pq7&<z", "**************** y ********"},
        {"<Clave>Pq7&amp;&lt;z</Clave>", "<Clave>********</Clave>"},
        {"corta1-y-larga, corta1", "********, ********"},
        {"Pq7&<Z no es la clave", "Pq7&<Z no es la clave"},
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Secretos::ocultar(QString::fromUtf8(c.texto)).toStdString(), c.esperado);
    }
}

// An empty text would match between every two characters.
TEST(Secretos, TextoVacioNoSeRegistra) {
    Secretos::registrar(QString());
    Secretos::registrar(QStringLiteral(""));
    EXPECT_EQ(Secretos::ocultar(QStringLiteral("sin secretos")).toStdString(), "sin secretos");
}

// The session registers the network password from its own thread while the
// crash records mask texts from another.
TEST(Secretos, DesdeVariosHilos) {
    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h)
        hilos.emplace_back([h] {
            for (int i = 0; i < 200; ++i) {
                Secretos::registrar(QStringLiteral("hilo%1-clave%2").arg(h).arg(i));
                Secretos::ocultar(QStringLiteral("texto hilo%1-clave%2").arg(h).arg(i / 2));
            }
        });
    for (auto& h : hilos)
        h.join();
    for (int h = 0; h < 4; ++h)
        for (int i = 0; i < 200; i += 37) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Secretos::ocultar(QStringLiteral("[hilo%1-clave%2]").arg(h).arg(i)).toStdString(),
                      "[********]");
        }
}
