#include "InstanciaUnica.h"
#include "Arranque.h"
#include "CajeroGuionado.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// What a crashed instance leaves behind: a socket file nobody listens on.
void dejarSocketHuerfano(const QString& ruta) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un dir{};
    dir.sun_family = AF_UNIX;
    const QByteArray r = QFile::encodeName(ruta);
    ASSERT_LT(static_cast<size_t>(r.size()), sizeof dir.sun_path);
    std::memcpy(dir.sun_path, r.constData(), static_cast<size_t>(r.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(ruta));
}

int lanzarModulo(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(REDIXO_EJECUTABLE), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the second launch did not end by itself";
        return -1;
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return p.exitCode();
}
} // namespace

TEST(InstanciaUnica, NombrePorUsuarioYPantalla) {
    const QString n = InstanciaUnica::nombrePorDefecto();
    EXPECT_TRUE(n.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/RedIxo-")));
    const QString otraPantalla = [] {
        const QByteArray antes = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", ":7");
        QString r = InstanciaUnica::nombrePorDefecto();
        qputenv("DISPLAY", antes);
        if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
        return r;
    }();
    EXPECT_NE(otraPantalla, n);
    EXPECT_TRUE(otraPantalla.endsWith(QStringLiteral("-_7")));
}

// A second launch of the real module, with any arguments, finds this instance,
// asks it to come forward (the minimised window is restored) and ends with 0.
TEST(InstanciaUnica, SegundoLanzamientoTraeLaVentanaYTermina) {
    QWidget ventana;
    ventana.showMinimized();
    InstanciaUnica primera;
    ASSERT_TRUE(primera.escuchar(&ventana));
    QSignalSpy pedidos(&primera, &InstanciaUnica::alFrentePedido);
    for (const QStringList& args :
         {QStringList{},
          QStringList{QStringLiteral("ana"), QStringLiteral("PVTRAMELOK"), QStringLiteral("x")}}) {
        EXPECT_EQ(lanzarModulo(args), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return pedidos.size() == 2; }, 5000)) << pedidos.size();
    EXPECT_FALSE(ventana.isMinimized());
    EXPECT_TRUE(ventana.isVisible());
}

// A socket file left by a crashed instance answers nobody: the next start is not
// taken for a second instance, and it takes the name over.
TEST(InstanciaUnica, SocketHuerfanoNoImpideArrancar) {
    QTemporaryDir dir;
    const QString nombre = dir.filePath(QStringLiteral("RedIxo-huerfano"));
    dejarSocketHuerfano(nombre);
    InstanciaUnica nueva(nombre);
    EXPECT_FALSE(nueva.pedirAlFrente());
    QWidget ventana;
    ASSERT_TRUE(nueva.escuchar(&ventana));
    QSignalSpy pedidos(&nueva, &InstanciaUnica::alFrentePedido);
    InstanciaUnica otra(nombre);
    EXPECT_TRUE(otra.pedirAlFrente());
    // Waits by processing events, not in an event loop of its own, which
    // anything an earlier test left queued (a quit) could end at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pedidos.size() == 1; }, 5000));
}

// The whole start-up over a stale file where the socket goes: it is not taken
// for a running instance, the start-up goes on to the token check.
TEST(InstanciaUnica, ArranqueSobreSocketHuerfano) {
    QTemporaryDir dir;
    const QString nombre = dir.filePath(QStringLiteral("RedIxo-huerfano"));
    dejarSocketHuerfano(nombre);
    CajeroGuionado cajero;
    Arranque arranque({}, dir.filePath(QStringLiteral("datos.ini")), cajero);
    arranque.setNombreInstancia(nombre);
    EXPECT_EQ(arranque.ejecutar(), 0);
    EXPECT_EQ(arranque.estados().back(), Arranque::Estado::FinTokenInvalido);
    EXPECT_EQ(cajero.avisos.size(), 1u);
}
