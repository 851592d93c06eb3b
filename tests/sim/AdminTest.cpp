/*
 * Runs the redixo-admin tool and the redixo program's --version as child processes, feeding stdin
 * and checking exit code, stdout and stderr. The check fixtures pair a test database with the
 * network simulator and rewrite CONFIG to point the tool at either. The exit codes the tests
 * expect follow a pattern: 0 for success; 1 for a failed check or a password that cannot be
 * stored; 2 for bad arguments, an unknown command or a database that cannot be reached. The ini
 * fixture writes a datos.ini from values read out of the test database's own ini, then checks the
 * written file.
 */
#include "BaseDePrueba.h"
#include "SimuladorRed.h"
#include "common/ArchivoIni.h"
#include "net/uEncripta.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Salida {
    // Stays -1 when the process did not exit normally, for example when it crashed; see the return
    // in `ejecutar`.
    int codigo = -1;
    QByteArray out, err;
};

// The whole input is written and then stdin is closed, so a tool reading to end of input sees EOF.
// A timeout only records a failed expectation; whatever was captured is still returned.
Salida ejecutar(const QString& programa, const QStringList& args, const QByteArray& entrada = {},
                const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, args);
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

Salida admin(const QStringList& args, const QByteArray& entrada = {},
             const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment()) {
    return ejecutar(QStringLiteral(REDIXO_BINARY_DIR "/src/tools/redixo-admin"), args, entrada, entorno);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RedixoAdmin, VersionDeAmbosProgramas) {
    const Salida a = admin({QStringLiteral("--version")});
    EXPECT_EQ(a.codigo, 0);
    // The expected stdout is exact, including the single trailing newline.
    EXPECT_EQ(a.out, "redixo-admin " REDIXO_VERSION "\n");
    // Without a display: the version is answered before any window exists.
    QProcessEnvironment sinPantalla = QProcessEnvironment::systemEnvironment();
    sinPantalla.remove(QStringLiteral("DISPLAY"));
    sinPantalla.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Salida r = ejecutar(QStringLiteral(REDIXO_BINARY_DIR "/src/gui/redixo"), {QStringLiteral("--version")}, {},
                              sinPantalla);
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.out, "redixo " REDIXO_VERSION "\n");
}

// The tool removes only one trailing "\n" and keeps a CR or blanks. It converts UTF-8 input to
// Windows-1252, so a letter taking two UTF-8 bytes is enciphered as one byte. For example, the
// 9-byte first input becomes 8 bytes.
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
        // The tool's line must equal the library's cipher text for the expected bytes plus "\n",
        // and deciphering it must give those bytes back.
        EXPECT_EQ(s.out, EncriptaClave(ClaveFijaRedIxo, c.bytes, 1) + '\n');
        EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, s.out.trimmed(), 1), c.bytes);
    }
    // The demo shop's password, as pycryptodome enciphers it.
    EXPECT_EQ(admin({QStringLiteral("encipher")}, "Ix\xc3\xb3-2014\n").out, "nH2Owp6irSI=\n");
}

// 75 bytes are accepted above, 76 here are refused, so the limit on the enciphered length falls
// between them. Refusal is exit 1 with an empty stdout and a message on stderr. An unknown
// subcommand gives 2.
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

// Each test gets its own database and simulator; `apuntarA` rewrites both service URLs in CONFIG
// and `check` runs the tool against this database's ini.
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
    ASSERT_EQ(lineas.size(), 6) << s.out.toStdString();
    for (const QByteArray& l : lineas)
        EXPECT_TRUE(l.contains(": OK")) << l.toStdString();
    EXPECT_TRUE(lineas[3].startsWith("recargas (") && lineas[3].endsWith(": OK"));
    EXPECT_TRUE(lineas[4].startsWith("servicios (") && lineas[4].endsWith(": OK"));
    EXPECT_FALSE(sim.ultima(QStringLiteral("Ping")).isEmpty());
}

TEST_F(RedixoAdminCheck, DiceLaRazonDeCadaFalla) {
    apuntarA(sim.urlRecargas(), sim.urlServicios());
    // The fault applies only to the services probe. The top-ups line must still end in OK,
    // directly followed by the services line.
    sim.falla(QStringLiteral("pong-otro"), QStringLiteral("Ping"), {{"servicio", "servicios"}});
    Salida s = check();
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.out.contains(": OK\nservicios ("));
    EXPECT_TRUE(s.out.contains("FALLA: ")) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("\"Ping\"")) << s.out.toStdString();

    // An empty top-ups URL and a path the simulator does not serve give two failures, one of them
    // naming the empty address.
    apuntarA(QString(), sim.base() + QStringLiteral("/nada?wsdl"));
    s = check();
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out.count("FALLA: "), 2) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("vac")) << s.out.toStdString();
}

// The ini names a server on port 1 and a database file that does not exist. The tool exits with 2,
// not 1, when it cannot reach the database, and the line names the server and file it tried.
TEST(RedixoAdminCheckSinBase, SaleConDosSiNoHayBase) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("datos.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[BaseDatos]\r\nServidor=127.0.0.1/1\r\nUbicacion=/no/existe.fdb\r\n");
    f.close();
    const Salida s = admin({QStringLiteral("check"), QStringLiteral("--ini"), ini});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.out.contains("base de datos (127.0.0.1/1:/no/existe.fdb): FALLA: No se Pudo Conectar"))
        << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("corrija Servidor")) << s.out.toStdString();
}

// What the module needs of the host's tables, one line per thing missing or of
// the wrong kind.
TEST_F(RedixoAdminCheck, TablasDelPuntoDeVenta) {
    // The local `base` list hides the fixture member, hence `this->base`. The trailing "base" word
    // selects the check of the host's tables.
    const QStringList base{QStringLiteral("check"), QStringLiteral("--ini"), this->base.archivoIni(),
                           QStringLiteral("base")};
    Salida s = admin(base);
    EXPECT_EQ(s.codigo, 0) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("tablas del punto de venta: OK\n")) << s.out.toStdString();

    // Five changes, each expected to give one FALLA line: a dropped table, a dropped column, a
    // column re-added with the wrong type, a dropped generator and an empty CONFIG.
    this->base.sql(QStringLiteral("DROP TABLE USUARIOS;\n"
                                  "ALTER TABLE CAJA_DIARIA DROP NOMBRE_VENDEDOR;\n"
                                  "ALTER TABLE CAJA_DIARIA DROP CONCEPTO;\n"
                                  "ALTER TABLE CAJA_DIARIA ADD CONCEPTO VARCHAR(200);\n"
                                  "DROP GENERATOR CONSECUTIVO_RECARGAS;\n"
                                  "DELETE FROM CONFIG;\nCOMMIT;\n"));
    s = admin(base);
    EXPECT_EQ(s.codigo, 1);
    const QByteArray falla = "tablas del punto de venta: FALLA: ";
    EXPECT_EQ(s.out.count(falla), 5) << s.out.toStdString();
    for (const char* linea : {"falta la tabla USUARIOS",
                              "falta la columna CAJA_DIARIA.NOMBRE_VENDEDOR: agréguela (ALTER TABLE CAJA_DIARIA ADD "
                              "NOMBRE_VENDEDOR VARCHAR(100))",
                              "la columna CAJA_DIARIA.CONCEPTO es VARCHAR(200) y debe ser BLOB SUB_TYPE TEXT",
                              "falta el generador CONSECUTIVO_RECARGAS", "CONFIG no tiene ninguna fila"})
        EXPECT_TRUE(s.out.contains(falla + linea)) << linea << "\n" << s.out.toStdString();
}

// The ticket port of this computer is looked at, never written.
TEST_F(RedixoAdminCheck, PuertoDelTicket) {
    QTemporaryDir dir;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // REDIXO_COMPUTADORA names the computer whose PUERTOS row is looked up. With no row for it,
    // the check still exits with 0.
    entorno.insert(QStringLiteral("REDIXO_COMPUTADORA"), QStringLiteral("CAJA9"));
    const QStringList puerto{QStringLiteral("check"), QStringLiteral("--ini"), base.archivoIni(),
                             QStringLiteral("puerto")};
    Salida s = admin(puerto, {}, entorno);
    EXPECT_EQ(s.codigo, 0);
    EXPECT_TRUE(s.out.contains("CAJA9 no tiene fila en PUERTOS")) << s.out.toStdString();

    const struct {
        const char* caso;
        QString ticket;
        int codigo;
        const char* dice;
    } casos[] = {
        {"archivo en carpeta escribible", dir.filePath(QStringLiteral("t.txt")), 0, ": OK"},
        {"relativo a la carpeta del módulo", QStringLiteral("TICKET.TXT"), 0, ": OK"},
        {"carpeta inexistente", QStringLiteral("/no/existe/t.txt"), 1, "no puede escribir /no/existe"},
        {"dispositivo ausente", QStringLiteral("/dev/usb/lp97"), 1, "no existe el dispositivo"},
        {"vacío", QString(), 1, "PUERTOS.TICKET está vacío"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The ticket path is inserted quoted, or as NULL for the empty case.
        base.sql(QStringLiteral("DELETE FROM PUERTOS;\nINSERT INTO PUERTOS(TICKET, COMPUTADORA, NRO_CAJA) "
                                "VALUES(%1, 'CAJA9', 1);\nCOMMIT;\n")
                     .arg(c.ticket.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + c.ticket + QLatin1Char('\'')));
        s = admin(puerto, {}, entorno);
        EXPECT_EQ(s.codigo, c.codigo) << s.out.toStdString();
        EXPECT_TRUE(s.out.contains(c.dice)) << s.out.toStdString();
    }
    // The writable-folder case passed without creating t.txt, so the check never writes the port.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t.txt"))));
}

// The ini path lies under subfolders that do not exist yet, so the tool must create them.
// `servidor` and `ubicacion` come from the test database's own ini, so the written file points at
// a reachable database.
class RedixoAdminIni : public testing::Test {
protected:
    QString servidor() const {
        return ArchivoIni::leer(base.archivoIni(), QStringLiteral("BaseDatos"), QStringLiteral("Servidor"));
    }
    QString ubicacion() const {
        return ArchivoIni::leer(base.archivoIni(), QStringLiteral("BaseDatos"), QStringLiteral("Ubicacion"));
    }

    BaseDePrueba base;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("etc/redixo/datos.ini"));
};

TEST_F(RedixoAdminIni, EscribeLaBaseYComprueba) {
    // Without options on a missing file, the tool exits with 1 and says how to create it.
    Salida s = admin({QStringLiteral("ini"), QStringLiteral("--ini"), ini});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.out.contains("): FALLA: no existe; créelo con redixo-admin ini")) << s.out.toStdString();

    // Valid values give exit 0 and three lines: written, the file OK and the database OK.
    // `--cajon` S is stored under Functions/AbreCajonRedIxo.
    s = admin({QStringLiteral("ini"), QStringLiteral("--ini"), ini, QStringLiteral("--servidor"), servidor(),
               QStringLiteral("--ubicacion"), ubicacion(), QStringLiteral("--cajon"), QStringLiteral("S")});
    EXPECT_EQ(s.codigo, 0) << s.out.toStdString() << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("datos.ini (%1): escrito\ndatos.ini (%1): OK\nbase de datos (%2:%3): OK\n")
                         .arg(ini, servidor(), ubicacion())
                         .toUtf8());
    EXPECT_EQ(ArchivoIni::leer(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo")), "S");

    // Only the location is given. Servidor keeps the value written before, and the database check
    // fails with exit 1.
    s = admin({QStringLiteral("ini"), QStringLiteral("--ini"), ini, QStringLiteral("--ubicacion"),
               QStringLiteral("/no/existe.fdb")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.out.contains("corrija Ubicacion")) << s.out.toStdString();
    EXPECT_EQ(ArchivoIni::leer(ini, QStringLiteral("BaseDatos"), QStringLiteral("Servidor")), servidor());
}

TEST_F(RedixoAdminIni, ValoresMalosNoTocanElArchivo) {
    ASSERT_EQ(admin({QStringLiteral("ini"), QStringLiteral("--ini"), ini, QStringLiteral("--servidor"), servidor(),
                     QStringLiteral("--ubicacion"), ubicacion()})
                  .codigo,
              0);
    const QByteArray antes = leer(ini);
    const struct {
        const char* caso;
        QStringList args;
    } casos[] = {
        {"puerto tras dos puntos", {QStringLiteral("--servidor"), QStringLiteral("localhost:3050")}},
        {"cajón en minúscula", {QStringLiteral("--cajon"), QStringLiteral("s")}},
        {"ubicación en blanco", {QStringLiteral("--ubicacion"), QStringLiteral("  ")}},
        {"opción sin valor", {QStringLiteral("--servidor")}},
        {"palabra de más", {QStringLiteral("base")}},
    };
    // Each bad argument set exits with 2 and a message. The file must stay byte for byte as the
    // first successful write left it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Salida s = admin(QStringList{QStringLiteral("ini"), QStringLiteral("--ini"), ini} + c.args);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_FALSE(s.err.isEmpty());
        EXPECT_EQ(leer(ini), antes);
    }
}

} // namespace
