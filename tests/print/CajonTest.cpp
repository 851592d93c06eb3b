#include "print/Cajon.h"

#include "common/ArchivoIni.h"
#include "common/Errores.h"
#include "data/Terminal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoyoImpresion.h"

TEST(AbreCajon, SecuenciaLargaSoloParaTMU300Exacto) {
    QTemporaryDir dir;
    const QString puerto = dir.filePath(QStringLiteral("TICKET.TXT"));
    const struct {
        const char* modelo;
        const char* golden;
    } casos[] = {{"TM-U 300", "cajon_tmu300.bin"}, {"TM-U300", "cajon_otro.bin"},
                 {"tm-u 300", "cajon_otro.bin"},   {"TM-U 300 ", "cajon_otro.bin"},
                 {"TM-T88", "cajon_otro.bin"},     {"", "cajon_otro.bin"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        // The port held a ticket before; a drawer kick is a cycle of its own and leaves only its bytes.
        QFile previo(puerto);
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write(golden("telefono_pago.bin"));
        previo.close();
        AbreCajon(puerto, QString::fromLatin1(c.modelo));
        EXPECT_TRUE(mismosBytes(leerArchivo(puerto), golden(c.golden)));
    }
    EXPECT_EQ(golden("cajon_tmu300.bin"), QByteArray("\x1B\x70\x00\x19\xFA\r\n", 7));
    EXPECT_EQ(golden("cajon_otro.bin"), QByteArray("\x1B\x70\x00\r\n", 5));
}

// The technician's datos.ini keeps its sections, comments, spacing and line
// ends; the click changes the one value.
TEST(chAbreCajonRedIxoClick, CambiaSoloElValorEnDatosIni) {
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
    marcado.replace("AbreCajonRedIxo=N\r\nOtraCosa", "AbreCajonRedIxo=S\r\nOtraCosa");

    Terminal terminal;
    chAbreCajonRedIxoClick(ini, terminal, true);
    EXPECT_TRUE(terminal.abreCajon);
    EXPECT_EQ(leerArchivo(ini), marcado);
    EXPECT_EQ(ArchivoIni::leer(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo")), "S");

    chAbreCajonRedIxoClick(ini, terminal, false);
    EXPECT_FALSE(terminal.abreCajon);
    EXPECT_EQ(leerArchivo(ini), original);
}

TEST(chAbreCajonRedIxoClick, SinArchivoLoCreaYSiNoSePuedeEscribirFallaPeroLaEleccionQueda) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("datos.ini"));
    Terminal terminal;
    chAbreCajonRedIxoClick(ini, terminal, true);
    EXPECT_EQ(ArchivoIni::leer(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"), "N"),
              "S");

    const QString inalcanzable = dir.filePath(QStringLiteral("no/existe/datos.ini"));
    terminal.abreCajon = false;
    EXPECT_THROW(chAbreCajonRedIxoClick(inalcanzable, terminal, true), ErrorRedIxo);
    EXPECT_TRUE(terminal.abreCajon);
}
