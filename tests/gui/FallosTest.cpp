#include "ApoyoGui.h"
#include "CajeroGuionado.h"
#include "ReporteErrores.h"
#include "common/Errores.h"
#include "common/Secretos.h"
#include "data/TRDatos.h"
#include "fallos/RegistroFallos.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// Out of line and exported (the test program is linked with -rdynamic, as the
// module is), so that a record can name them.
[[gnu::noinline]] void cobrarYFallar() {
    throw ErrorBaseDatos(QStringLiteral("lock conflict on no wait transaction"), -901, true);
}
[[gnu::noinline]] int leerFueraDeRango(const std::vector<int>& v) {
    return v.at(v.size()); // thrown inside the C++ library
}
[[gnu::noinline]] void lanzarUnNumero() {
    throw 42;
}

namespace {
QStringList registros() {
    return QDir(RegistroFallos::carpeta()).entryList({QStringLiteral("fallo-*")}, QDir::Files);
}

// The one record written since `antes`; empty when there is not exactly one.
QByteArray registroNuevo(const QStringList& antes) {
    QStringList nuevos = registros();
    for (const QString& r : antes)
        nuevos.removeAll(r);
    if (nuevos.size() != 1) {
        ADD_FAILURE() << nuevos.size() << " new records";
        return {};
    }
    QFile f(QDir(RegistroFallos::carpeta()).filePath(nuevos.first()));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

int modo(const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Puts the records back where the test program keeps them.
struct CarpetaDeRegistros {
    ~CarpetaDeRegistros() { RegistroFallos::instalar(anterior); }
    QString anterior = RegistroFallos::carpeta();
};

// Death tests run the statement in a fresh copy of this program, which makes
// its own temporary folders: the folder both agree on is named after the parent.
QString carpetaDelPadre(qint64 pidPadre, int caso) {
    return QDir::temp().filePath(QStringLiteral("redixo-prueba-fallos-%1-%2").arg(pidPadre).arg(caso));
}

struct CajeroDelReporte {
    explicit CajeroDelReporte(Cajero* c) : anterior(ReporteErrores::setCajero(c)) {}
    ~CajeroDelReporte() { ReporteErrores::setCajero(anterior); }
    Cajero* anterior;
};
} // namespace

// An exception that escapes a click handler is shown with its text and
// recorded; the window goes on taking clicks. The password never reaches the record.
TEST(ReporteErrores, ExcepcionEnUnEventoSeMuestraYElBucleSigue) {
    CajeroGuionado cajero;
    CajeroDelReporte usar(&cajero);
    Secretos::registrar(QStringLiteral("4KXWT7Qa"));
    QPushButton boton(QStringLiteral("Procesar"));
    int clics = 0;
    QObject::connect(&boton, &QPushButton::clicked, [&] {
        if (++clics == 1)
            throw ErrorBaseDatos(QStringLiteral("lock conflict on no wait transaction (clave 4KXWT7Qa)"),
                                 -901, true);
    });
    boton.show();
    const QStringList antes = registros();

    QTest::mouseClick(&boton, Qt::LeftButton);
    ASSERT_EQ(cajero.avisos.size(), 1u);
    EXPECT_EQ(cajero.avisos[0].icono, Icono::Error);
    EXPECT_EQ(cajero.avisos[0].titulo.toStdString(), "Red Ixó");
    EXPECT_EQ(cajero.avisos[0].texto,
              QStringLiteral("lock conflict on no wait transaction (clave 4KXWT7Qa)"));

    QTest::mouseClick(&boton, Qt::LeftButton);
    EXPECT_EQ(clics, 2);
    EXPECT_EQ(cajero.avisos.size(), 1u);

    const QByteArray r = registroNuevo(antes);
    EXPECT_TRUE(r.contains("lock conflict on no wait transaction")) << r.constData();
    EXPECT_TRUE(r.contains("ErrorBaseDatos"));
    EXPECT_TRUE(r.contains("Version: " REDIXO_VERSION));
    EXPECT_TRUE(r.contains("Equipo: "));
    EXPECT_TRUE(r.contains("Pila:\n"));
    EXPECT_FALSE(r.contains("4KXWT7Qa"));
}

TEST(ReporteErrores, ExcepcionesAjenasYDesconocidas) {
    CajeroGuionado cajero;
    CajeroDelReporte usar(&cajero);
    QPushButton boton;
    int caso = 0;
    QObject::connect(&boton, &QPushButton::clicked, [&] {
        if (caso == 0) throw std::runtime_error("fallo de la biblioteca");
        throw 42;
    });
    boton.show();
    QTest::mouseClick(&boton, Qt::LeftButton);
    caso = 1;
    QTest::mouseClick(&boton, Qt::LeftButton);
    ASSERT_EQ(cajero.avisos.size(), 2u);
    EXPECT_EQ(cajero.avisos[0].texto, QStringLiteral("fallo de la biblioteca"));
    EXPECT_EQ(cajero.avisos[1].texto, QStringLiteral("Error desconocido"));
}

// A record shows where the error was raised, not where it was reported: its
// stack starts at the function that threw (or at the library call it made),
// also when another error was thrown and caught on the way.
TEST(ReporteErrores, RegistroConLaPilaDeDondeSeLanzo) {
    const struct {
        const char* caso;
        std::function<void()> lanzar;
        const char* funcion;
    } casos[] = {
        {"error del modulo", [] { cobrarYFallar(); }, "cobrarYFallar()"},
        {"desde la biblioteca de C++",
         [] {
             leerFueraDeRango({1, 2});
         },
         "leerFueraDeRango("},
        {"algo que no es una excepcion", [] { lanzarUnNumero(); }, "lanzarUnNumero()"},
        {"otro error atrapado en el camino",
         [] {
             try {
                 cobrarYFallar();
             } catch (...) {
                 try {
                     throw std::runtime_error("al deshacer");
                 } catch (const std::exception&) {
                 }
                 throw;
             }
         },
         "cobrarYFallar()"},
    };
    CajeroGuionado cajero;
    CajeroDelReporte usar(&cajero);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QPushButton boton;
        QObject::connect(&boton, &QPushButton::clicked, c.lanzar);
        boton.show();
        const QStringList antes = registros();
        QTest::mouseClick(&boton, Qt::LeftButton);
        const QByteArray r = registroNuevo(antes);
        const qsizetype pila = r.indexOf("Pila:\n");
        ASSERT_GE(pila, 0) << r.constData();
        const QList<QByteArray> marcos = r.mid(pila).split('\n').mid(1, 3);
        EXPECT_TRUE(std::any_of(marcos.begin(), marcos.end(), [&](const QByteArray& m) {
            return m.contains(c.funcion);
        })) << r.constData();
        EXPECT_FALSE(r.contains("ReporteErrores::")) << r.constData();
    }
}

// The records' folder is its owner's alone, however it was found, and stays so;
// every record is a file of its own, even several in the same millisecond.
TEST(RegistroFallos, CarpetaPrivadaYUnArchivoPorRegistro) {
    CarpetaDeRegistros restaurar;
    QTemporaryDir dir;
    for (const bool existia : {false, true}) {
        SCOPED_TRACE(existia ? "la carpeta ya existia, abierta a todos" : "carpeta nueva");
        const QString carpeta = dir.filePath(QStringLiteral("%1/redixo").arg(existia));
        if (existia) {
            QDir().mkpath(carpeta);
            ::chmod(QFile::encodeName(carpeta).constData(), 0755);
        }
        RegistroFallos::instalar(carpeta);
        EXPECT_EQ(modo(carpeta), 0700);

        ::chmod(QFile::encodeName(carpeta).constData(), 0775);
        QStringList rutas;
        for (int i = 0; i < 3; ++i)
            rutas << RegistroFallos::registrar(QStringLiteral("prueba"),
                                               QStringLiteral("registro %1").arg(i));
        EXPECT_EQ(modo(carpeta), 0700);
        EXPECT_EQ(rutas.removeDuplicates(), 0) << rutas.join(' ').toStdString();
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), 3);
        for (const QString& r : rutas)
            EXPECT_EQ(modo(r), 0600) << r.toStdString();
    }
}

TEST(RegistroFallos, CarpetaXdg) {
    const QByteArray antes = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/srv/estado");
    EXPECT_EQ(RegistroFallos::carpetaPorDefecto(), QStringLiteral("/srv/estado/redixo"));
    qputenv("XDG_STATE_HOME", "relativa/no");
    EXPECT_EQ(RegistroFallos::carpetaPorDefecto(), QDir::homePath() + QStringLiteral("/.local/state/redixo"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(RegistroFallos::carpetaPorDefecto(), QDir::homePath() + QStringLiteral("/.local/state/redixo"));
    qputenv("XDG_STATE_HOME", antes);
}

// Fatal signals leave a record written from the handler, then the process dies
// of the same signal.
class SenalFatal : public ::testing::TestWithParam<int> {};

TEST_P(SenalFatal, DejaRegistroYMuereDeLaMismaSenal) {
    const int senal = GetParam();
    QDir dir(carpetaDelPadre(::getpid(), senal));
    dir.removeRecursively();
    EXPECT_EXIT(
        {
            RegistroFallos::instalar(carpetaDelPadre(::getppid(), senal));
            std::raise(senal);
        },
        ::testing::KilledBySignal(senal), "");
    const QStringList r = dir.entryList({QStringLiteral("fallo-*-senal.txt")}, QDir::Files);
    ASSERT_EQ(r.size(), 1) << r.join(' ').toStdString();
    QFile f(dir.filePath(r.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    EXPECT_TRUE(t.contains("Hora (UTC): 20")) << t.constData();
    EXPECT_TRUE(t.contains("Version: " REDIXO_VERSION));
    EXPECT_TRUE(t.contains(senal == SIGSEGV ? "SIGSEGV" : senal == SIGFPE ? "SIGFPE" : "SIGBUS"));
    EXPECT_TRUE(t.contains("Pila:\n"));
    dir.removeRecursively();
}
INSTANTIATE_TEST_SUITE_P(RegistroFallosDeathTest, SenalFatal, ::testing::Values(SIGSEGV, SIGFPE, SIGBUS));

// An exception thrown where nothing catches it ends in std::terminate: one
// record with the error's text, not a second one for the abort that follows.
TEST(RegistroFallosDeathTest, TerminateDejaUnSoloRegistro) {
    QDir dir(carpetaDelPadre(::getpid(), 0));
    dir.removeRecursively();
    EXPECT_EXIT(
        {
            RegistroFallos::instalar(carpetaDelPadre(::getppid(), 0));
            try {
                throw std::logic_error("estado imposible");
            } catch (...) {
                std::terminate();
            }
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QStringList r = dir.entryList({QStringLiteral("fallo-*")}, QDir::Files);
    ASSERT_EQ(r.size(), 1) << r.join(' ').toStdString();
    QFile f(dir.filePath(r.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("estado imposible"));
    dir.removeRecursively();
}

// The data module registers its password as it connects, whether the
// connection works or not. A fresh process: nothing registered it before.
TEST(RegistroFallosDeathTest, LaClaveDeLaBaseSeOcultaDesdeQueSeConecta) {
    EXPECT_EXIT(
        {
            const bool antes = Secretos::ocultar(CuentaBase::Clave) == Secretos::kMascara;
            TRDatos datos;
            datos.setArchivoIni(QStringLiteral("/no/existe/datos.ini"));
            CajeroGuionado cajero;
            datos.conectar(cajero);
            std::_Exit(!antes && Secretos::ocultar(CuentaBase::Clave) == Secretos::kMascara ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A database server that went away is told plainly, with what to do; it is no
// fault of the module and leaves no record.
TEST(ReporteErrores, BaseCaidaSinRegistro) {
    CajeroGuionado cajero;
    CajeroDelReporte usar(&cajero);
    QPushButton boton;
    QObject::connect(&boton, &QPushButton::clicked, [&] {
        throw ErrorBaseDatos(QStringLiteral("Error reading data from the connection."), -902, false, true);
    });
    boton.show();
    const QStringList antes = registros();
    QTest::mouseClick(&boton, Qt::LeftButton);
    ASSERT_EQ(cajero.avisos.size(), 1u);
    EXPECT_EQ(cajero.avisos[0].titulo, QStringLiteral("Base de datos no disponible"));
    EXPECT_EQ(cajero.avisos[0].texto, mensajeBaseNoDisponible());
    EXPECT_EQ(registros(), antes);
}
