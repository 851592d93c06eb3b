#include "BaseDePrueba.h"
#include "SimuladorRed.h"
#include "net/uEncripta.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct Salida {
    int codigo = -1;
    QByteArray out, err;
};

Salida admin(const QStringList& args, const QByteArray& entrada = {}) {
    QProcess p;
    p.start(QStringLiteral(REDIXO_BINARY_DIR "/src/tools/redixo-admin"), args);
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(RedixoAdmin, CifraLaClaveComoLaGuardaElAnfitrion) {
    const struct {
        const char* caso;
        QByteArray entrada;
        QByteArray bytes; // Windows-1252 bytes enciphered
    } casos[] = {
        {"con salto final", "Ix\xc3\xb3-2014\n", "Ix\xf3-2014"},
        {"sin salto final", "Ix\xc3\xb3-2014", "Ix\xf3-2014"},
        {"solo se quita un salto", "clave\n\n", "clave\n"},
        {"CR LF: el CR se queda", "clave\r\n", "clave\r"},
        {"los blancos cuentan", "  clave \t\n", "  clave \t"},
        {"euro y eñe", "\xe2\x82\xac\xc3\xb1", "\x80\xf1"},
        {"vacía", "\n", ""},
        {"75 bytes caben", QByteArray(75, 'x'), QByteArray(75, 'x')},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Salida s = admin({QStringLiteral("encipher")}, c.entrada);
        EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
        EXPECT_EQ(s.out, EncriptaClave(ClaveFijaRedIxo, c.bytes, 1) + '\n');
        EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, s.out.trimmed(), 1), c.bytes);
    }
    // The demo shop's password, as pycryptodome enciphers it.
    EXPECT_EQ(admin({QStringLiteral("encipher")}, "Ix\xc3\xb3-2014\n").out, "nH2Owp6irSI=\n");
}

TEST(RedixoAdmin, RehusaLoQueNoPuedeGuardarse) {
    const struct {
        const char* caso;
        QByteArray entrada;
    } casos[] = {
        {"fuera de Windows-1252", "\xe3\x82\xa2"},
        {"UTF-8 inválido", "clave\xff"},
        {"más de 100 caracteres cifrada", QByteArray(76, 'x')},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Salida s = admin({QStringLiteral("encipher")}, c.entrada);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.out.isEmpty());
        EXPECT_FALSE(s.err.isEmpty());
    }
    EXPECT_EQ(admin({QStringLiteral("cifrar")}).codigo, 2);
}

class RedixoAdminCheck : public testing::Test {
protected:
    void apuntarA(const QString& recargas, const QString& servicios) {
        base.sql(
            QStringLiteral(
                "UPDATE CONFIG SET RED_IXO_URL_CONEXION = '%1', RED_IXO_URL_CONEXION2 = '%2';\nCOMMIT;\n")
                .arg(recargas, servicios));
    }
    Salida check() { return admin({QStringLiteral("check"), QStringLiteral("--ini"), base.archivoIni()}); }

    BaseDePrueba base;
    SimuladorRed sim;
};

TEST_F(RedixoAdminCheck, AmbosServiciosRespondenPong) {
    apuntarA(sim.urlRecargas(), sim.urlServicios());
    const Salida s = check();
    EXPECT_EQ(s.codigo, 0) << s.out.toStdString() << s.err.toStdString();
    const QList<QByteArray> lineas = s.out.trimmed().split('\n');
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas[0].startsWith("recargas (") && lineas[0].endsWith(": OK"));
    EXPECT_TRUE(lineas[1].startsWith("servicios (") && lineas[1].endsWith(": OK"));
    EXPECT_FALSE(sim.ultima(QStringLiteral("Ping")).isEmpty());
}

TEST_F(RedixoAdminCheck, DiceLaRazonDeCadaFalla) {
    apuntarA(sim.urlRecargas(), sim.urlServicios());
    sim.falla(QStringLiteral("pong-otro"), QStringLiteral("Ping"), {{"servicio", "servicios"}});
    Salida s = check();
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.out.contains(": OK\nservicios ("));
    EXPECT_TRUE(s.out.contains("FALLA: ")) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("\"Ping\"")) << s.out.toStdString();

    apuntarA(QString(), sim.base() + QStringLiteral("/nada?wsdl"));
    s = check();
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out.count("FALLA: "), 2) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("vac")) << s.out.toStdString();
}

TEST(RedixoAdminCheckSinBase, SaleConDosSiNoHayBase) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("datos.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[BaseDatos]\r\nServidor=127.0.0.1/1\r\nUbicacion=/no/existe.fdb\r\n");
    f.close();
    const Salida s = admin({QStringLiteral("check"), QStringLiteral("--ini"), ini});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains("No se Pudo Conectar")) << s.err.toStdString();
}

} // namespace
