/*
 * Tests where Lugares places and looks for files: datos.ini beside the program before the system
 * one, the drawer preference written where the cashier can write, and report templates. Entorno
 * sets an environment variable for one scope, so a case can point XDG_CONFIG_HOME or PathReportes
 * at a temporary folder and leave the process as it found it. escribir creates missing parent
 * folders before writing. cajon reads the drawer key straight from one INI file, so a test can see
 * which file a write actually reached.
 */
#include "common/ArchivoIni.h"
#include "common/Errores.h"
#include "common/Lugares.h"
#include "report/Reporte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Sets an environment variable for the scope; restores it afterwards.
class Entorno {
public:
    // The old value and whether the variable was set at all are both saved before qputenv, so the
    // destructor can tell a set-but-empty variable from an unset one.
    Entorno(const char* nombre, const QByteArray& valor) : nombre_(nombre), antes_(qgetenv(nombre)) {
        hab_ = qEnvironmentVariableIsSet(nombre);
        qputenv(nombre, valor);
    }
    // Puts back the saved value only when the variable existed before; otherwise it unsets it,
    // since writing back an empty value would leave it set.
    ~Entorno() { hab_ ? qputenv(nombre_, antes_) : qunsetenv(nombre_); }

private:
    const char* nombre_;
    QByteArray antes_;
    bool hab_;
};

void escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    // An ASSERT inside this void helper returns only from escribir, not from the calling test,
    // which then goes on with its own checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString cajon(const QString& ruta) {
    // The default "-" differs from both S and N, so a missing key can never pass for a stored
    // choice.
    return ArchivoIni::leer(ruta, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"), QStringLiteral("-"));
}
} // namespace

TEST(Lugares, DatosIniJuntoAlProgramaPrimeroLuegoElDelSistema) {
    const QString junto = Lugares::archivoIniJuntoAlPrograma();
    // Precondition: no datos.ini sits beside the test binary, otherwise the system-path check
    // below would see the local file instead.
    ASSERT_FALSE(QFile::exists(junto));
    EXPECT_EQ(Lugares::archivoIni(), QStringLiteral(REDIXO_SYSCONFDIR "/redixo/datos.ini"));
    escribir(junto, "[BaseDatos]\r\n");
    EXPECT_EQ(Lugares::archivoIni(), junto);
    // Removed so the next run and later tests again start without a local file.
    QFile::remove(junto);
}

// The drawer choice goes where the cashier can write and is read back from
// there: datos.ini while it takes it, the cashier's own file once it does not.
TEST(Lugares, LaPreferenciaDelCajonVaDondeElCajeroPuedeEscribir) {
    QTemporaryDir dir;
    Entorno xdg("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const QString propio = Lugares::archivoDelCajero();
    // The cashier's own file is derived from XDG_CONFIG_HOME, which Entorno points at the
    // temporary folder.
    EXPECT_EQ(propio, dir.filePath(QStringLiteral("config/redixo/datos.ini")));
    const QString escribible = dir.filePath(QStringLiteral("datos.ini"));
    const QString cerrado = dir.filePath(QStringLiteral("no/existe/datos.ini"));
    const auto leer = [](const QString& ini) {
        return Lugares::leerPreferencia(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
                                        QStringLiteral("N"));
    };
    const auto guardar = [](const QString& ini, const char* valor) {
        Lugares::escribirPreferencia(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
                                     QString::fromLatin1(valor));
    };

    escribir(escribible, "[BaseDatos]\r\nServidor=x\r\n");
    guardar(escribible, "S");
    EXPECT_EQ(cajon(escribible), "S");
    EXPECT_FALSE(QFile::exists(propio));
    EXPECT_EQ(leer(escribible), "S");

    // cerrado lies under folders that do not exist, so before any write its read falls back to the
    // default N.
    EXPECT_EQ(leer(cerrado), "N");
    // The write cannot reach cerrado, so it lands in the cashier's file, and reading cerrado then
    // returns that value.
    guardar(cerrado, "S");
    EXPECT_EQ(cajon(propio), "S");
    EXPECT_EQ(leer(cerrado), "S");

    // From now on the cashier's file decides, also over a writable datos.ini.
    guardar(escribible, "N");
    EXPECT_EQ(cajon(propio), "N");
    // datos.ini still holds the older S, because the write went only to the cashier's file.
    EXPECT_EQ(cajon(escribible), "S");
    EXPECT_EQ(leer(escribible), "N");
}

TEST(Lugares, SinDondeEscribirLaPreferenciaFallaConAmbasRazones) {
    QTemporaryDir dir;
    escribir(dir.filePath(QStringLiteral("archivo")), "no es carpeta");
    // XDG_CONFIG_HOME points below a regular file, so the cashier's folder cannot be created and
    // both destinations fail.
    Entorno xdg("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("archivo/config")).toUtf8());
    const QString cerrado = dir.filePath(QStringLiteral("no/existe/datos.ini"));
    try {
        Lugares::escribirPreferencia(cerrado, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
                                     QStringLiteral("S"));
        ADD_FAILURE() << "no falló";
    } catch (const ErrorRedIxo& e) {
        EXPECT_TRUE(e.texto().contains(cerrado)) << e.texto().toStdString();
        // The error text names both paths that were tried.
        EXPECT_TRUE(e.texto().contains(Lugares::archivoDelCajero())) << e.texto().toStdString();
    }
}

TEST(Lugares, SinPathReportesLasPlantillasInstaladas) {
    const QString nombre = QStringLiteral("Lugares_prueba_instalada.fr3");
    const QString instalada = Lugares::carpetaReportesInstalada() + nombre;
    const struct {
        const char* caso;
        QByteArray pathReportes;
        bool instalar;
        QString esperada;
    } casos[] = {
        {"sin instalar: el nombre solo", "", false, nombre},
        {"instalada", "", true, instalada},
        {"PathReportes manda", "/srv/reportes/", true, QStringLiteral("/srv/reportes/") + nombre},
    };
    // Precedence traced: a set PathReportes is prefixed to the name; otherwise an installed
    // template gives its full path; otherwise the bare name comes back.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.instalar) escribir(instalada, "<TfrxReport/>");
        Entorno e("PathReportes", c.pathReportes);
        EXPECT_EQ(rutaPlantilla(nombre), c.esperada);
        // Removing the template after every case keeps the next case, and the next run, from
        // seeing an installed file.
        QFile::remove(instalada);
    }
}
