/*
 * Checks which drawer sequence AbreCajon writes to a file port: the longer one only for one exact
 * model string, the shorter one for the same name with other case or spacing, an unrelated model,
 * or an empty one.
 */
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
    // Pins the fixture bytes too, so regenerating a golden file cannot change both sides of the
    // comparison unnoticed.
    EXPECT_EQ(golden("cajon_tmu300.bin"), QByteArray("\x1B\x70\x00\x19\xFA\r\n", 7));
    EXPECT_EQ(golden("cajon_otro.bin"), QByteArray("\x1B\x70\x00\r\n", 5));
}
