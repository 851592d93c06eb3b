#include "Arranque.h"
#include "ApoyoGui.h"
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "InstanciaUnica.h"
#include "RegistroFallos.h"
#include "VentanaPrincipal.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "sesion/Sesion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using E = Arranque::Estado;

namespace {
VentanaPrincipal* ventanaAbierta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<VentanaPrincipal*>(w)) return v;
    return nullptr;
}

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
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Modulo Red Ixó"));
        EXPECT_EQ(ventanaAbierta(), nullptr);
    }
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
