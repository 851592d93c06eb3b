#include "uEncripta.h"

// Blowfish is only in OpenSSL 3's legacy provider through EVP, which a
// workstation may not have loaded; the low-level block function is always in
// libcrypto. It is deprecated, not gone, and it lets us wipe the key schedule
// ourselves.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>

namespace {

constexpr int BloqueBytes = 8;
using Bloque = std::array<unsigned char, BloqueBytes>;

template <class T> void llenarConFF(T& objeto) noexcept {
    // volatile so that the wipe of memory about to die is not optimised away.
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(&objeto);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        p[i] = 0xFF;
}

// Key schedule, vector and feedback register of one pass; the destructor
// overwrites all of them, whichever way the pass ends.
class PasadaCfb8 {
public:
    explicit PasadaCfb8(QByteArrayView clave) {
        std::array<unsigned char, EVP_MAX_MD_SIZE> resumen{};
        unsigned int largo = 0;
        EVP_Digest(clave.data(), static_cast<size_t>(clave.size()), resumen.data(), &largo, EVP_sha256(),
                   nullptr);
        // The whole 32-byte digest is the key (Blowfish takes up to 56 bytes).
        BF_set_key(&clave_, static_cast<int>(largo), resumen.data());
        llenarConFF(resumen);
        Bloque ceros{};
        BF_ecb_encrypt(ceros.data(), vector_.data(), &clave_, BF_ENCRYPT);
        registro_ = vector_;
    }
    ~PasadaCfb8() {
        llenarConFF(clave_);
        llenarConFF(vector_);
        llenarConFF(registro_);
        llenarConFF(flujo_);
    }
    PasadaCfb8(const PasadaCfb8&) = delete;
    PasadaCfb8& operator=(const PasadaCfb8&) = delete;

    // One byte of CFB with 8-bit feedback: the keystream byte is the first
    // byte of the encrypted register, and the ciphertext byte is shifted in.
    unsigned char descifrar(unsigned char c) {
        const unsigned char p = c ^ siguienteFlujo();
        avanzar(c);
        return p;
    }
    unsigned char cifrar(unsigned char p) {
        const unsigned char c = p ^ siguienteFlujo();
        avanzar(c);
        return c;
    }

private:
    unsigned char siguienteFlujo() {
        BF_ecb_encrypt(registro_.data(), flujo_.data(), &clave_, BF_ENCRYPT);
        return flujo_[0];
    }
    void avanzar(unsigned char cifrado) {
        std::memmove(registro_.data(), registro_.data() + 1, BloqueBytes - 1);
        registro_[BloqueBytes - 1] = cifrado;
    }

    BF_KEY clave_{};
    Bloque vector_{};
    Bloque registro_{};
    Bloque flujo_{};
};

int acotarPasadas(int pasadas) {
    if (pasadas == 0) return 1;
    if (pasadas > 2) return 2;
    return pasadas; // negative: no pass runs
}

int valorBase64(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0; // '=' and anything foreign; see the header
}

QByteArray decodificarBase64(QByteArrayView texto) {
    QByteArray bytes;
    const qsizetype grupos = texto.size() / 4;
    bytes.reserve(grupos * 3);
    for (qsizetype g = 0; g < grupos; ++g) {
        const char* s = texto.data() + g * 4;
        const int v1 = valorBase64(s[0]), v2 = valorBase64(s[1]), v3 = valorBase64(s[2]),
                  v4 = valorBase64(s[3]);
        bytes.append(static_cast<char>((v1 << 2) | (v2 >> 4)));
        if (s[2] == '=') continue;
        bytes.append(static_cast<char>(((v2 << 4) | (v3 >> 2)) & 0xFF));
        if (s[3] == '=') continue;
        bytes.append(static_cast<char>(((v3 << 6) | v4) & 0xFF));
    }
    return bytes;
}

} // namespace

QByteArray DesencriptaClave(QByteArrayView clave, QByteArrayView texto, int pasadas) {
    pasadas = acotarPasadas(pasadas);
    QByteArray actual(texto.data(), texto.size());
    for (int i = 0; i < pasadas; ++i) {
        PasadaCfb8 pasada(clave);
        QByteArray bytes = decodificarBase64(actual);
        for (char& b : bytes)
            b = static_cast<char>(pasada.descifrar(static_cast<unsigned char>(b)));
        actual = std::move(bytes);
    }
    return actual;
}

QByteArray EncriptaClave(QByteArrayView clave, QByteArrayView plano, int pasadas) {
    pasadas = acotarPasadas(pasadas);
    QByteArray actual(plano.data(), plano.size());
    for (int i = 0; i < pasadas; ++i) {
        PasadaCfb8 pasada(clave);
        for (char& b : actual)
            b = static_cast<char>(pasada.cifrar(static_cast<unsigned char>(b)));
        actual = actual.toBase64();
    }
    return actual;
}
