#include "Arranque.h"
#include "ApoyoGui.h"
#include "BaseDePrueba.h"
#include "CajeroDialogos.h"
#include "CajeroGuionado.h"
#include "InstanciaUnica.h"
#include "VentanaPrincipal.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "fallos/RegistroFallos.h"
#include "sesion/Sesion.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using E = Arranque::Estado;

namespace {
VentanaPrincipal* ventanaAbierta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<VentanaPrincipal*>(w)) return v;
    return nullptr;
}

// The title of the next message box the cashier is shown; the box is closed.
std::string tituloDelMensaje(const std::function<void()>& mostrar) {
    QString titulo = QStringLiteral("<ninguno>");
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, [&] {
        if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            titulo = caja->windowTitle();
            caja->accept();
        }
    });
    espera.start(10);
    mostrar();
    return titulo.toStdString();
}

// An X server of the test's own: Xvfb picks a free display and writes its
// number once it takes connections. -noreset: by default the server resets
// when its last client leaves, and refuses the next one meanwhile.
class ServidorX {
public:
    ServidorX() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) return;
        x_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1024x768x24")});
        if (!x_.waitForStarted()) return;
        while (!x_.canReadLine() && x_.waitForReadyRead(10000)) {
        }
        const QByteArray n = x_.readLine().trimmed();
        if (!n.isEmpty()) pantalla_ = QLatin1Char(':') + QString::fromLatin1(n);
    }
    ~ServidorX() {
        x_.terminate();
        x_.waitForFinished(5000);
    }
    const QString& pantalla() const { return pantalla_; }

    // The names of the top-level windows whose class is the module's, as a task
    // bar reads them.
    QStringList ventanasDelModulo() const {
        QProcess info;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), pantalla_);
        info.setProcessEnvironment(env);
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        info.waitForFinished(10000);
        static const QRegularExpression linea(
            QStringLiteral("^\\s*0x[0-9a-f]+ \"(.*)\": \\(\"redixo\" \"RedIxo\"\\)"),
            QRegularExpression::MultilineOption);
        QStringList r;
        for (const auto& m : linea.globalMatch(QString::fromUtf8(info.readAllStandardOutput())))
            r << m.captured(1);
        return r;
    }

private:
    QProcess x_;
    QString pantalla_;
};

// Each test gets its own single-instance socket, so tests running side by side
// never see each other as "the running module".
QString socketPropio(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("RedIxo-prueba"));
}
} // namespace

// Without the host's token the module refuses to run and touches no database:
// the settings file here names a server nobody could reach.
TEST(Arranque, SinTokenExactoNoArranca) {
    const struct {
        const char* caso;
        QStringList args;
    } casos[] = {
        {"sin argumentos", {}},
        {"solo el usuario", {QStringLiteral("ana")}},
        {"minusculas", {QStringLiteral("ana"), QStringLiteral("pvtramelok")}},
        {"blanco delante", {QStringLiteral("ana"), QStringLiteral(" PVTRAMELOK")}},
        {"blanco detras", {QStringLiteral("ana"), QStringLiteral("PVTRAMELOK ")}},
        {"token como primer argumento", {QStringLiteral("PVTRAMELOK")}},
        {"token en tercer lugar", {QStringLiteral("ana"), QString(), QStringLiteral("PVTRAMELOK")}},
    };
    QTemporaryDir dir;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CajeroGuionado cajero;
        Arranque arranque(c.args, dir.filePath(QStringLiteral("no-existe.ini")), cajero);
        arranque.setNombreInstancia(socketPropio(dir));
        EXPECT_EQ(arranque.ejecutar(), 0);
        ASSERT_EQ(cajero.avisos.size(), 1u);
        EXPECT_EQ(cajero.avisos[0].texto,
                  QStringLiteral("Esta aplicación solo se puede ejecutar desde Punto de Ventas"));
        EXPECT_EQ(cajero.avisos[0].icono, Icono::Ninguno);
        EXPECT_EQ(arranque.estados(),
                  (std::vector<E>{E::Iniciado, E::Titulado, E::DatosCreados, E::FinTokenInvalido}));
        // No display name of its own: the platform would append it to every title.
        EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(),
                  QCoreApplication::applicationName().toStdString());
        EXPECT_EQ(ventanaAbierta(), nullptr);
    }
}

// A message that brings no title carries the window's, whoever shows it; one
// with its own title keeps it.
TEST(Titulos, MensajeSinTituloLlevaElDeLaVentana) {
    CajeroDialogos cajero;
    EXPECT_EQ(tituloDelMensaje([&] { cajero.aviso(Icono::Informacion, QString(), QStringLiteral("x")); }),
              "Red Ixó");
    EXPECT_EQ(tituloDelMensaje([&] { cajero.pregunta(QString(), QStringLiteral("¿x?")); }), "Red Ixó");
    EXPECT_EQ(tituloDelMensaje([&] {
                  cajero.aviso(Icono::Error, QStringLiteral("Reimprimir Ticket"), QStringLiteral("x"));
              }),
              "Reimprimir Ticket");
}

// A failed connection shows its message and ends the start-up there: no data
// set is opened on a dead connection and no window appears.
TEST(Arranque, SinConexionTerminaTrasElMensaje) {
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("datos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[BaseDatos]\r\nServidor=" + BaseDePrueba::servidor().toUtf8() +
              "\r\nUbicacion=" + dir.filePath(QStringLiteral("no-existe.fdb")).toUtf8() + "\r\n");
    ini.close();
    for (const QString& archivo : {ini.fileName(), dir.filePath(QStringLiteral("sin-ini.ini"))}) {
        SCOPED_TRACE(archivo.toStdString());
        CajeroGuionado cajero;
        Arranque arranque({QStringLiteral("ana"), QStringLiteral("PVTRAMELOK")}, archivo, cajero);
        arranque.setNombreInstancia(socketPropio(dir));
        EXPECT_EQ(arranque.ejecutar(), 0);
        ASSERT_EQ(cajero.avisos.size(), 1u);
        EXPECT_TRUE(cajero.avisos[0].texto.startsWith(
            QStringLiteral("No se Pudo Conectar la base de Datos de dbPVentas.\r\nInforme:\r\n")))
            << cajero.avisos[0].texto.toStdString();
        EXPECT_EQ(arranque.estados().back(), E::FinSinConexion);
        EXPECT_EQ(std::count(arranque.estados().begin(), arranque.estados().end(), E::ConjuntosAbiertos), 0);
        EXPECT_EQ(ventanaAbierta(), nullptr);
    }
}

// A running instance is asked to come to the front; this launch ends at once,
// before the title, the data module or the token check, whatever its arguments.
TEST(Arranque, OtraInstanciaEnMarchaTerminaEnSilencio) {
    QTemporaryDir dir;
    QWidget primera;
    primera.showMinimized();
    InstanciaUnica enMarcha(socketPropio(dir));
    ASSERT_TRUE(enMarcha.escuchar(&primera));
    QSignalSpy pedidos(&enMarcha, &InstanciaUnica::alFrentePedido);
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("ana"), QStringLiteral("PVTRAMELOK")}}) {
        CajeroGuionado cajero;
        Arranque arranque(args, dir.filePath(QStringLiteral("datos.ini")), cajero);
        arranque.setNombreInstancia(socketPropio(dir));
        EXPECT_EQ(arranque.ejecutar(), 0);
        EXPECT_TRUE(cajero.avisos.empty());
        EXPECT_EQ(arranque.estados(), (std::vector<E>{E::Iniciado, E::FinOtraInstancia}));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return pedidos.size() == 2; }, 5000)) << pedidos.size();
    EXPECT_FALSE(primera.isMinimized());
}

class ArranqueConBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { base_ = new BaseDePrueba(); }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }
    static BaseDePrueba* base_;
    QTemporaryDir dir_;
};
BaseDePrueba* ArranqueConBase::base_ = nullptr;

// With the token in second place the module runs: extra arguments are ignored
// and an empty user is accepted. "Cerrar" ends it in order with exit code 0.
TEST_F(ArranqueConBase, ConTokenArrancaHastaCerrar) {
    const struct {
        const char* caso;
        QStringList args;
        QString usuario;
    } casos[] = {
        {"usuario y token",
         {QStringLiteral("cajero1"), QStringLiteral("PVTRAMELOK")},
         QStringLiteral("cajero1")},
        {"argumentos de mas",
         {QStringLiteral("cajero1"), QStringLiteral("PVTRAMELOK"), QStringLiteral("x"), QStringLiteral("-y")},
         QStringLiteral("cajero1")},
        {"usuario vacio", {QString(), QStringLiteral("PVTRAMELOK")}, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CajeroGuionado cajero;
        Arranque arranque(c.args, base_->archivoIni(), cajero);
        arranque.setNombreInstancia(socketPropio(dir_));
        QString usuarioVisto = QStringLiteral("<ninguno>");
        bool visible = false;
        alArrancarBucle([&] {
            VentanaPrincipal* v = ventanaAbierta();
            ASSERT_NE(v, nullptr);
            visible = v->isVisible();
            usuarioVisto = v->sesion().terminal().UsuarioLogueado;
            control<QPushButton>(v, "btnCerrar")->click();
        });
        EXPECT_EQ(arranque.ejecutar(), 0);
        EXPECT_TRUE(cajero.avisos.empty()) << cajero.avisos[0].texto.toStdString();
        EXPECT_TRUE(visible);
        EXPECT_EQ(usuarioVisto, c.usuario);
        EXPECT_EQ(arranque.estados(),
                  (std::vector<E>{E::Iniciado, E::Titulado, E::DatosCreados, E::Conectado,
                                  E::ConjuntosAbiertos, E::VentanaCreada, E::Ejecutando, E::Terminado}));
        EXPECT_EQ(ventanaAbierta(), nullptr); // destroyed before the data module

        // Nothing of the run is left for the next event loop: a quit still
        // queued would end it at once.
        QCoreApplication::processEvents();
        QEventLoop bucle;
        QTimer::singleShot(0, &bucle, [&] { bucle.exit(7); });
        EXPECT_EQ(bucle.exec(), 7);
    }
}

// An error nobody handles while the data sets open (a table missing) is shown
// with its text and recorded; the start-up ends without a window.
TEST_F(ArranqueConBase, ErrorAlAbrirConjuntosTerminaElArranque) {
    BaseDePrueba rota;
    rota.sql(QStringLiteral("drop table SERVICIOS_REDIXO;\ncommit;"));
    const QDir registros(RegistroFallos::carpeta());
    const auto antes = registros.entryList(QDir::Files).size();

    CajeroGuionado cajero;
    Arranque arranque({QStringLiteral("cajero1"), QStringLiteral("PVTRAMELOK")}, rota.archivoIni(), cajero);
    arranque.setNombreInstancia(socketPropio(dir_));
    EXPECT_EQ(arranque.ejecutar(), 0);
    ASSERT_EQ(cajero.avisos.size(), 1u);
    EXPECT_EQ(cajero.avisos[0].icono, Icono::Error);
    EXPECT_TRUE(cajero.avisos[0].texto.contains(QStringLiteral("SERVICIOS_REDIXO")))
        << cajero.avisos[0].texto.toStdString();
    EXPECT_EQ(arranque.estados().back(), E::FinPorError);
    EXPECT_EQ(std::count(arranque.estados().begin(), arranque.estados().end(), E::VentanaCreada), 0);
    EXPECT_EQ(ventanaAbierta(), nullptr);
    EXPECT_EQ(registros.entryList(QDir::Files).size(), antes + 1);
}

// Two real processes: this one runs the module (minimised), a second launch of
// the real executable ends with exit code 0 and the first window comes back.
TEST_F(ArranqueConBase, SegundoProcesoRestauraLaVentana) {
    CajeroGuionado cajero;
    Arranque arranque({QStringLiteral("cajero1"), QStringLiteral("PVTRAMELOK")}, base_->archivoIni(), cajero);
    // The real executable finds the socket where its default puts it: both use
    // this run's XDG_RUNTIME_DIR and display.
    int codigoSegundo = -1;
    bool restaurada = false;
    alArrancarBucle([&] {
        VentanaPrincipal* v = ventanaAbierta();
        ASSERT_NE(v, nullptr);
        v->showMinimized();
        QProcess segundo;
        segundo.start(QStringLiteral(REDIXO_EJECUTABLE),
                      {QStringLiteral("otro"), QStringLiteral("PVTRAMELOK")});
        EXPECT_TRUE(segundo.waitForFinished(30000));
        EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
        codigoSegundo = segundo.exitCode();
        restaurada = QTest::qWaitFor([v] { return !v->isMinimized(); }, 5000);
        control<QPushButton>(v, "btnCerrar")->click();
    });
    EXPECT_EQ(arranque.ejecutar(), 0);
    EXPECT_EQ(codigoSegundo, 0);
    EXPECT_TRUE(restaurada);
    EXPECT_TRUE(cajero.avisos.empty());
}

// The session ending (SIGTERM) ends the real module in order: exit code 0, no
// crash record, the database left consistent.
TEST_F(ArranqueConBase, SenalDeTerminacionCierraEnOrden) {
    // The module reads datos.ini beside its executable: a copy of it gets its own.
    const QString exe = dir_.filePath(QStringLiteral("redixo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(REDIXO_EJECUTABLE), exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::copy(base_->archivoIni(), dir_.filePath(QStringLiteral("datos.ini"))));
    QTemporaryDir estado;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), estado.path());

    QProcess modulo;
    modulo.setProcessEnvironment(env);
    modulo.start(exe, {QStringLiteral("cajero1"), QStringLiteral("PVTRAMELOK")});
    ASSERT_TRUE(modulo.waitForStarted());
    // Its window is up once it answers on its single-instance socket.
    const QString socket = dir_.filePath(QFileInfo(InstanciaUnica::nombrePorDefecto()).fileName());
    InstanciaUnica sonda(socket);
    const bool arriba =
        QTest::qWaitFor([&] { return sonda.pedirAlFrente() || modulo.state() != QProcess::Running; }, 30000);
    ASSERT_TRUE(arriba && modulo.state() == QProcess::Running) << modulo.readAllStandardError().toStdString();
    modulo.terminate();
    ASSERT_TRUE(modulo.waitForFinished(30000));
    EXPECT_EQ(modulo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(modulo.exitCode(), 0);
    EXPECT_TRUE(QDir(estado.path() + QStringLiteral("/redixo")).entryList(QDir::Files).isEmpty());
}

// What the desktop shows: the real module on an X server, its window and its
// messages named exactly as titled, with nothing appended by the platform.
TEST_F(ArranqueConBase, TitulosQueMuestraElEscritorio) {
    ServidorX x;
    if (x.pantalla().isEmpty()) GTEST_SKIP() << "no Xvfb or xwininfo on this machine";
    const QString exe = dir_.filePath(QStringLiteral("redixo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(REDIXO_EJECUTABLE), exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString ini = dir_.filePath(QStringLiteral("datos.ini"));
    QTemporaryDir estado;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), x.pantalla());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), estado.path());

    // The names seen once they are the expected ones, or when the wait ends. A
    // window is listed from its creation, before its title is set: the names
    // settle a moment after the window appears.
    const auto ventanasAlArrancar = [&](const QStringList& esperadas) {
        QProcess modulo;
        modulo.setProcessEnvironment(env);
        modulo.start(exe, {QStringLiteral("cajero1"), QStringLiteral("PVTRAMELOK")});
        EXPECT_TRUE(modulo.waitForStarted());
        QStringList ventanas;
        (void)QTest::qWaitFor(
            [&] {
                ventanas = x.ventanasDelModulo();
                return ventanas == esperadas || modulo.state() != QProcess::Running;
            },
            15000);
        if (modulo.state() != QProcess::Running)
            ADD_FAILURE() << "the module ended: " << modulo.readAllStandardError().toStdString();
        modulo.kill();
        modulo.waitForFinished();
        return ventanas.join(QLatin1Char('|')).toStdString();
    };

    // The running module: its window.
    ASSERT_TRUE(QFile::copy(base_->archivoIni(), ini));
    EXPECT_EQ(ventanasAlArrancar({QStringLiteral("Red Ixó")}), "Red Ixó");
    // No settings file: the connection message, which brings no title of its own.
    ASSERT_TRUE(QFile::remove(ini));
    EXPECT_EQ(ventanasAlArrancar({QStringLiteral("Red Ixó")}), "Red Ixó");
}
