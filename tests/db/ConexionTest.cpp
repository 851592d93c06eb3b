/*
 * Tests TRDatos::ConectarBaseDatos as start-up calls it, with the server and database location
 * read from a datos.ini chosen per test. A single BaseDePrueba is created in SetUpTestSuite and
 * shared by every test in the fixture, and each test gives its own TRDatos a different INI path.
 * The cases show a successful connect starting both transactions, each failure producing exactly
 * one notice that begins with a fixed heading, blanks and control characters trimmed from the
 * location, and then GetComputerName and VerVariable.
 */
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "data/TRDatos.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// The call exactly as the start-up makes it.
bool conectar(TRDatos& d, Cajero& c) {
    // Passes the same fixed account and INI key name that start-up uses, so the tests cover the
    // real call.
    return d.ConectarBaseDatos(d.dbPVentas, d.TLee, d.TGraba, QStringLiteral("KORVANTE"),
                               QStringLiteral("4KXWT7Qa"), QStringLiteral("Ubicacion"), c);
}

void escribir(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}
} // namespace

class Conexion_ : public ::testing::Test {
protected:
    // The database is built once for the suite and deleted after its last test.
    static void SetUpTestSuite() { base = new BaseDePrueba(); }
    static void TearDownTestSuite() { delete base; }
    static BaseDePrueba* base;
};
BaseDePrueba* Conexion_::base = nullptr;

TEST_F(Conexion_, ConectaYArrancaAmbasTransacciones) {
    TRDatos d;
    d.setArchivoIni(base->archivoIni());
    CajeroGuionado cajero;
    ASSERT_TRUE(conectar(d, cajero));
    EXPECT_TRUE(cajero.avisos.empty());
    EXPECT_TRUE(d.TLee.activa());
    EXPECT_TRUE(d.TGraba.activa());
    EXPECT_EQ(d.dbPVentas.nombreBase(), base->nombreBase());
    d.abrirConjuntos();
    EXPECT_EQ(d.TConfig.texto(QStringLiteral("RED_IXO_USUARIO")), u"esquina01");
}

TEST_F(Conexion_, FallosDanElMensajeConElTextoDelCliente) {
    const QString carpeta = base->carpeta();
    const struct {
        const char* caso;
        QByteArray ini;         // empty: no file at all
        const char* nombreBase; // expected database name, "*" = anything
    } casos[] = {
        {"sin datos.ini", {}, ":"},
        {"sin seccion BaseDatos", "[Otra]\r\nServidor=localhost/3051\r\nUbicacion=/x.fdb\r\n", ":"},
        {"la llave fuera de la seccion no cuenta", "Ubicacion=/tmp/x.fdb\r\n[BaseDatos]\r\nServidor=x\r\n",
         "x:"},
        {"servidor inexistente", "[BaseDatos]\r\nServidor=127.0.0.1/1\r\nUbicacion=/x.fdb\r\n",
         "127.0.0.1/1:/x.fdb"},
        {"ruta inexistente",
         "[BaseDatos]\r\nServidor=" + BaseDePrueba::servidor().toUtf8() + "\r\nUbicacion=/no/existe.fdb\r\n",
         "*"},
    };
    // Names traced: with no file or no [BaseDatos] section, both parts are empty and the name is
    // ":"; a key written before the section header is ignored, which gives "x:".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString ini = carpeta + QStringLiteral("/caso.ini");
        QFile::remove(ini);
        // An empty ini entry in the table means no file at all, which is why the previous case's
        // file is removed first.
        if (!c.ini.isEmpty()) escribir(ini, c.ini);
        TRDatos d;
        d.setArchivoIni(ini);
        CajeroGuionado cajero;
        EXPECT_FALSE(conectar(d, cajero));
        ASSERT_EQ(cajero.avisos.size(), 1u);
        const QString texto = cajero.avisos[0].texto;
        EXPECT_TRUE(texto.startsWith(
            QStringLiteral("No se Pudo Conectar la base de Datos de dbPVentas.\r\nInforme:\r\n")))
            << texto.toStdString();
        // The client's own error text follows.
        EXPECT_GT(texto.size(), 60) << texto.toStdString();
        if (QByteArray(c.nombreBase) != "*") {
            EXPECT_EQ(d.dbPVentas.nombreBase(), QString::fromUtf8(c.nombreBase));
        }
        // A failed connect leaves the read transaction stopped and the connection closed.
        EXPECT_FALSE(d.TLee.activa());
        EXPECT_FALSE(d.dbPVentas.conectada());
    }
}

TEST_F(Conexion_, UbicacionConBlancosYControlesSeRecorta) {
    const QString ini = base->carpeta() + QStringLiteral("/blancos.ini");
    // The section and key are matched ignoring case and surrounding blanks, and the first line is
    // a ';' comment; the tab, spaces and \x01 around the path are stripped, so the name matches
    // the real database.
    escribir(ini, "; comentario\r\n[basedatos]\r\n  servidor = " + BaseDePrueba::servidor().toUtf8() +
                      "\r\nUbicacion=\t " + base->ruta().toUtf8() + " \x01\t\r\n");
    TRDatos d;
    d.setArchivoIni(ini);
    CajeroGuionado cajero;
    EXPECT_TRUE(conectar(d, cajero));
    EXPECT_EQ(d.dbPVentas.nombreBase(), base->nombreBase());
}

TEST(Sistema, NombreDeEquipoYVariables) {
    EXPECT_LE(GetComputerName().size(), 15);
    EXPECT_FALSE(GetComputerName().isEmpty());
    qputenv("REDIXO_PRUEBA_VACIA", "");
    qunsetenv("REDIXO_PRUEBA_NO_EXISTE");
    qputenv("REDIXO_PRUEBA_LLENA", "/opt/reportes");
    // A variable that is set but empty and one that is not set both read as an empty QString.
    EXPECT_EQ(VerVariable(QStringLiteral("REDIXO_PRUEBA_VACIA")), QString());
    EXPECT_EQ(VerVariable(QStringLiteral("REDIXO_PRUEBA_NO_EXISTE")), QString());
    EXPECT_EQ(VerVariable(QStringLiteral("REDIXO_PRUEBA_LLENA")), u"/opt/reportes");
}
