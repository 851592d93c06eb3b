/*
 * Tests terminal setup against a test database: loading the port row and variables into a
 * Terminal, looking up the vendor for the logged user, and writing the drawer flag into an ini
 * file. Each test builds its own BaseDePrueba and ModuloDePrueba. Where the PUERTOS row matters,
 * CargarConfiguracionPuertos runs before cargarVariables. The test then checks the Terminal fields
 * against the database or the file. The helpers leer and anexar read a whole file and append to
 * one.
 */
#include "data/Terminal.h"
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "data/TRDatos.h"

#include "common/ArchivoIni.h"
#include "common/Errores.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Modulo = ModuloDePrueba;

// A file that cannot be opened yields an empty array, so a missing file never equals a non-empty
// expected content.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT in a void helper only returns from the helper; the calling test goes on.
void anexar(const QString& ruta, const QByteArray& texto) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(texto);
}
} // namespace

TEST(Terminal, PrimeraVezCreaLaFilaDePuertosYLaSegundaNo) {
    BaseDePrueba base;
    const QString equipo = GetComputerName();
    // Both rounds use the same base, so the second round must find the row the first one created
    // and not add another.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Modulo m(base);
        CargarConfiguracionPuertos(m.d);
        Terminal t;
        cargarVariables(m.d, t);
        EXPECT_EQ(t.PuertoTicket, u"TICKET.TXT");
        EXPECT_EQ(m.d.TPuertos.entero(QStringLiteral("NRO_CAJA")), 1);
        EXPECT_EQ(m.d.TPuertos.texto(QStringLiteral("COMPUTADORA")), equipo);
    }
    const QString filas =
        base.sql(QStringLiteral("set heading off; select TICKET, RECIBO, ORDENAR, BUSCAR, NRO_CAJA "
                                "from PUERTOS where COMPUTADORA = '%1';")
                     .arg(equipo));
    // If the second round had added a row, the output would hold two runs of values and this
    // comparison would fail.
    EXPECT_EQ(filas.simplified(), u"TICKET.TXT TICKET.TXT 0 0 1");
}

TEST(Terminal, LaFilaDelHostSeUsaComoEsta) {
    BaseDePrueba base;
    // The host already has a row with its own values (NRO_CAJA 4, a device path as ticket), which
    // loading must read as written; the count after loading stays at 2.
    base.sql(QStringLiteral("insert into PUERTOS(TICKET, RECIBO, ORDENAR, BUSCAR, COMPUTADORA, NRO_CAJA) "
                            "values('/dev/usb/lp0', 'X', 0, 0, '%1', 4); commit;")
                 .arg(GetComputerName()));
    Modulo m(base);
    CargarConfiguracionPuertos(m.d);
    Terminal t;
    cargarVariables(m.d, t);
    EXPECT_EQ(t.PuertoTicket, u"/dev/usb/lp0");
    EXPECT_EQ(m.d.TPuertos.entero(QStringLiteral("NRO_CAJA")), 4);
    EXPECT_EQ(base.sql(QStringLiteral("set heading off; select count(*) from PUERTOS;")).trimmed(), u"2");
}

TEST(Terminal, EmiteTicketYCajonComoLosEscribeElHost) {
    BaseDePrueba base;
    const struct {
        const char* emite; // SQL literal
        bool esperado;
    } emite[] = {{"NULL", true}, {"''", true}, {"'S'", true}, {"'n'", true}, {"'N'", false}};
    for (const auto& c : emite) {
        SCOPED_TRACE(c.emite);
        // Each case commits CONFIG before building a new module, so cargarVariables reads the
        // value just written.
        base.sql(QStringLiteral("update CONFIG set EMITE_TICKET = %1; commit;").arg(QLatin1String(c.emite)));
        Modulo m(base);
        Terminal t;
        cargarVariables(m.d, t);
        EXPECT_EQ(t.EmiteTicket, c.esperado);
    }
    const struct {
        const char* linea; // appended to datos.ini; nullptr: key missing
        bool esperado;
    } cajon[] = {{nullptr, false},
                 {"[Functions]\r\nAbreCajonRedIxo=s\r\n", false},
                 {"[Functions]\r\nAbreCajonRedIxo=S\r\n", true}};
    for (const auto& c : cajon) {
        SCOPED_TRACE(c.linea ? c.linea : "(none)");
        // Each case gets a fresh base and datos.ini, so appended lines do not pile up across
        // cases.
        BaseDePrueba otra;
        if (c.linea) anexar(otra.archivoIni(), c.linea);
        Modulo m(otra);
        Terminal t;
        cargarVariables(m.d, t);
        EXPECT_EQ(t.abreCajon, c.esperado);
    }
}

TEST(Terminal, Vendedor) {
    BaseDePrueba base;
    Modulo m(base);
    Terminal t;
    t.UsuarioLogueado = QStringLiteral("ana");
    ObtenerVendedor(m.d, t);
    EXPECT_EQ(t.NombreVendedor, u"Ana Muñoz");
    EXPECT_EQ(t.CodVendedor, 7);
    // An empty user and an unknown user, run after a successful lookup, must both clear the name
    // and set the code to 0 rather than keep the previous vendor.
    for (const QString& nadie : {QString(), QStringLiteral("nadie")}) {
        t.UsuarioLogueado = nadie;
        ObtenerVendedor(m.d, t);
        EXPECT_EQ(t.NombreVendedor, QString());
        EXPECT_EQ(t.CodVendedor, 0);
    }
}

// The technician's datos.ini keeps its sections, comments, spacing and line
// ends; the click changes the one value.
TEST(GuardarAbreCajon, CambiaSoloElValorEnDatosIni) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("datos.ini"));
    const QByteArray original = "; Instalación de la caja 2\r\n"
                                "[BaseDatos]\r\n"
                                "Servidor=localhost\r\n"
                                "Ubicacion=C:\\PVentas\\DATOS.FDB\r\n"
                                "\r\n"
                                "[Functions]\r\n"
                                "# S abre el cajón\r\n"
                                "AbreCajonRedIxo=N\r\n"
                                "OtraCosa = 1\r\n"
                                "\r\n"
                                "[Otra]\r\n"
                                "AbreCajonRedIxo=N\r\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    QByteArray marcado = original;
    // Only the first occurrence, the key in [Functions] followed by OtraCosa, is expected to
    // change; the same key under [Otra] keeps N.
    marcado.replace("AbreCajonRedIxo=N\r\nOtraCosa", "AbreCajonRedIxo=S\r\nOtraCosa");

    Terminal terminal;
    guardarAbreCajon(ini, terminal, true);
    EXPECT_TRUE(terminal.abreCajon);
    EXPECT_EQ(leer(ini), marcado);
    EXPECT_EQ(ArchivoIni::leer(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo")), "S");

    // Writing false must give back the original bytes exactly, so turning the flag on and off
    // leaves no other trace in the file.
    guardarAbreCajon(ini, terminal, false);
    EXPECT_FALSE(terminal.abreCajon);
    EXPECT_EQ(leer(ini), original);
}

TEST(GuardarAbreCajon, SinArchivoLoCreaYSiNoSePuedeEscribirFallaPeroLaEleccionQueda) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("datos.ini"));
    Terminal terminal;
    // No file exists yet; reading with default "N" still returns S, which shows the value was
    // written and not defaulted.
    guardarAbreCajon(ini, terminal, true);
    EXPECT_EQ(ArchivoIni::leer(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"), "N"),
              "S");

    // Neither datos.ini nor the cashier's own file (its folder would be under
    // a plain file) can be written.
    QFile tapon(dir.filePath(QStringLiteral("tapon")));
    ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    const QByteArray xdgAntes = qgetenv("XDG_CONFIG_HOME");
    // The old value is kept in xdgAntes and restored at the end; it is unset instead if it was not
    // set before.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("tapon/config")).toUtf8());
    const QString inalcanzable = dir.filePath(QStringLiteral("no/existe/datos.ini"));
    // Starting from false, the true after the throw shows the Terminal keeps the choice even
    // though saving it failed.
    terminal.abreCajon = false;
    EXPECT_THROW(guardarAbreCajon(inalcanzable, terminal, true), ErrorRedIxo);
    EXPECT_TRUE(terminal.abreCajon);
    xdgAntes.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", xdgAntes);
}
