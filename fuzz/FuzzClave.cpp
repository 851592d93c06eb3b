// The stored network password: the lenient Base64 and the Blowfish CFB-8
// decipher the session runs on CONFIG.RED_IXO_PASSWORD, and the round trip
// with the cipher the support tool writes it with.
//
// Input: the first byte picks the passes (its value mod 8, minus 2: negative,
// zero, one, two and the clamped counts), the second how many of the bytes
// that follow also serve as a key of their own; the rest is the text.
#include "net/uEncripta.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fallo(const char* que) {
    std::fprintf(stderr, "FuzzClave: %s\n", que);
    std::abort();
}

void idaYVuelta(QByteArrayView clave, QByteArrayView plano, int pasadas) {
    const QByteArray cifrado = EncriptaClave(clave, plano, pasadas);
    if (DesencriptaClave(clave, cifrado, pasadas) != plano)
        fallo("DesencriptaClave(EncriptaClave(x)) is not x");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    if (tam < 2) return 0;
    const int pasadas = int(datos[0] % 8) - 2;
    const QByteArrayView texto(datos + 2, qsizetype(tam - 2));

    const QByteArray claro = DesencriptaClave(ClaveFijaRedIxo, texto, pasadas);
    if (pasadas < 0 && claro != texto) fallo("a negative pass count must give the text unchanged");
    // One pass: each whole group of four characters gives one to three bytes.
    if (pasadas >= 0 && pasadas <= 1) {
        const qsizetype grupos = texto.size() / 4;
        if (claro.size() < grupos || claro.size() > 3 * grupos) fallo("one pass gave a length out of range");
    }

    idaYVuelta(ClaveFijaRedIxo, texto, pasadas);
    const qsizetype largoClave = qMin(qsizetype(datos[1]), texto.size());
    idaYVuelta(texto.first(largoClave), texto.sliced(largoClave), pasadas);
    return 0;
}
