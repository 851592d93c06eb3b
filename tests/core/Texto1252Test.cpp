/*
 * Checks conversion between QString and Windows-1252 bytes against a fixed byte sequence and
 * across all 256 byte values.
 */
#include "common/Texto1252.h"

#include <gtest/gtest.h>

TEST(Texto1252, IdaYVuelta) {
    const QString texto = QStringLiteral("ñÑáéíóú¢€ Nº");
    const QByteArray bytes = aWin1252(texto);
    EXPECT_EQ(bytes, QByteArray("\xF1\xD1\xE1\xE9\xED\xF3\xFA\xA2\x80 N\xBA"));
    EXPECT_EQ(desdeWin1252(bytes), texto);
}

TEST(Texto1252, FueraDeLaTablaEsInterrogacion) {
    // Each character with no Windows-1252 byte becomes a single '?', including one outside the BMP
    // held as a surrogate pair.
    EXPECT_EQ(aWin1252(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
    // Every byte survives a round trip, the undefined ones included.
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(static_cast<char>(i));
    EXPECT_EQ(aWin1252(desdeWin1252(todos)), todos);
}
