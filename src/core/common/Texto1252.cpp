#include "Texto1252.h"

#include <QList>
#include <array>

namespace {
// 0x80..0x9F; zero marks the undefined positions (kept as C1 controls).
constexpr std::array<char16_t, 32> kAlto = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char desdeUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kAlto.size(); ++i)
        if (kAlto[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

// Both directions run over every text column of every fetched row and every
// node of every captured answer: Latin-1 is the fast path, the 32 positions
// where Windows-1252 differs are fixed up one by one.
QByteArray aWin1252(QStringView texto) {
    QByteArray salida(texto.size(), Qt::Uninitialized);
    char* d = salida.begin();
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            d[n++] = static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && QChar::isLowSurrogate(texto[i + 1].unicode())) {
            d[n++] = '?'; // one character outside the repertoire, one '?'
            ++i;
        } else {
            d[n++] = desdeUnicode(c);
        }
    }
    salida.truncate(n);
    return salida;
}

QString desdeWin1252(QByteArrayView bytes) {
    QString salida = QString::fromLatin1(bytes);
    QChar* d = nullptr;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        if (u < 0x80 || u >= 0xA0) continue;
        if (!d) d = salida.begin();
        d[i] = QChar(kAlto[u - 0x80]);
    }
    return salida;
}
