#include "net/uEncripta.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>

namespace {

QByteArray campo(const QByteArray& c) {
    return c == "-" ? QByteArray() : c;
}

struct Vector {
    QByteArray tipo, clave;
    int pasadas;
    QByteArray entrada, salida;
    int linea;
};

// Vectors written by make_vectors.py with pycryptodome's own Blowfish and
// CFB-8, so they do not share a line of code with the module.
QList<Vector> leerVectores() {
    QFile f(REDIXO_FIXTURES_DIR "/cipher/vectores.txt");
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no se pudo abrir " << f.fileName().toStdString();
        return {};
    }
    QList<Vector> vs;
    int n = 0;
    while (!f.atEnd()) {
        const QByteArray linea = f.readLine().chopped(1);
        ++n;
        const QList<QByteArray> c = linea.split('\t');
        if (c.size() != 5) {
            ADD_FAILURE() << "línea " << n << " mal formada";
            continue;
        }
        Vector v{c[0], QByteArray::fromHex(campo(c[1])), c[2].toInt(), {}, {}, n};
        if (v.tipo == "cifra") {
            v.entrada = QByteArray::fromHex(campo(c[3]));
            v.salida = campo(c[4]);
        } else {
            v.entrada = QByteArray::fromHex(campo(c[3]));
            v.salida = QByteArray::fromHex(campo(c[4]));
        }
        vs.append(v);
    }
    return vs;
}

TEST(uEncripta, CoincideConVectoresIndependientes) {
    const QList<Vector> vs = leerVectores();
    ASSERT_GT(vs.size(), 100);
    for (const Vector& v : vs) {
        SCOPED_TRACE(testing::Message() << "vectores.txt línea " << v.linea);
        if (v.tipo == "cifra") {
            EXPECT_EQ(EncriptaClave(v.clave, v.entrada, v.pasadas), v.salida);
            EXPECT_EQ(DesencriptaClave(v.clave, v.salida, v.pasadas), v.entrada);
        } else {
            EXPECT_EQ(DesencriptaClave(v.clave, v.entrada, v.pasadas), v.salida);
        }
    }
}

TEST(uEncripta, IdaYVueltaDeCualquierLargoYByte) {
    for (int largo = 0; largo <= 80; ++largo) {
        QByteArray plano;
        for (int i = 0; i < largo; ++i)
            plano.append(static_cast<char>((largo * 31 + i * 97) & 0xFF));
        for (int pasadas : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "largo " << largo << ", pasadas " << pasadas);
            const QByteArray guardado = EncriptaClave(ClaveFijaRedIxo, plano, pasadas);
            EXPECT_EQ(guardado, QByteArray::fromBase64(guardado).toBase64()); // standard, padded
            EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, guardado, pasadas), plano);
        }
    }
}

TEST(uEncripta, ElTextoPlanoTieneTantosBytesComoElCifrado) {
    // No padding: the ciphertext of n bytes is exactly n bytes (then Base64).
    const QByteArray plano = "1234567";
    EXPECT_EQ(QByteArray::fromBase64(EncriptaClave(ClaveFijaRedIxo, plano, 1)).size(), 7);
}

TEST(uEncripta, AcotaLasPasadas) {
    const QByteArray guardado = EncriptaClave(ClaveFijaRedIxo, EncriptaClave(ClaveFijaRedIxo, "clave", 1), 1);
    const QByteArray una = DesencriptaClave(ClaveFijaRedIxo, guardado, 1);
    const QByteArray dos = DesencriptaClave(ClaveFijaRedIxo, guardado, 2);
    EXPECT_EQ(dos, "clave");
    EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, guardado, 0), una);
    EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, guardado, 3), dos);
    EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, guardado, 1000), dos);
    EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, guardado, -1), guardado);
    EXPECT_EQ(DesencriptaClave(ClaveFijaRedIxo, "no es base64 !", -7), "no es base64 !");
    EXPECT_EQ(EncriptaClave(ClaveFijaRedIxo, "clave", 0), EncriptaClave(ClaveFijaRedIxo, "clave", 1));
    EXPECT_EQ(EncriptaClave(ClaveFijaRedIxo, "clave", 5), guardado);
    EXPECT_EQ(EncriptaClave(ClaveFijaRedIxo, "clave", -1), "clave");
}

// The lenient Base64 reading, seen through the cipher: CFB-8 is a stream, so a
// value that decodes to a prefix of another's bytes deciphers to a prefix of
// its plaintext, and one that decodes to the same bytes to the same plaintext.
TEST(uEncripta, LeeElBase64ComoElAnfitrion) {
    const auto d = [](QByteArrayView t) { return DesencriptaClave(ClaveFijaRedIxo, t, 1); };
    const struct {
        const char* guardado;
        const char* igualA; // deciphers exactly as this one
        int bytes;
    } casos[] = {
        {"", "", 0},
        {"Q", "", 0},
        {"QUJ", "", 0},
        {"QUJD", "QUJD", 3},
        {"QUJDR", "QUJD", 3}, // 1 to 3 trailing characters are ignored
        {"QUJDRA", "QUJD", 3},
        {"QUJDRAx", "QUJD", 3},
        {"QQ==", "QQ==", 1},
        {"QUI=", "QUI=", 2},
        {"QQ=x", "QQ==", 1},      // '=' third: one byte whatever follows
        {"QQ==QUJD", nullptr, 4}, // a padded group mid-text does not stop decoding
        {"QUI=QUJDRA==", nullptr, 6},
        {"====", "AA==", 1},
        {"YWJj ZGVm", "YWJjAZGVm", 6}, // foreign characters count as 'A' and keep their place
        {"YWJj\r\nZGVm", "YWJjAAZGVm", 6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        const QByteArray r = d(c.guardado);
        EXPECT_EQ(r.size(), c.bytes);
        if (c.igualA) {
            EXPECT_EQ(r, d(c.igualA));
        }
    }
    // A padded group mid-text feeds its one byte to the stream and goes on.
    const QByteArray medio = d("QQ==QUJD");
    EXPECT_EQ(medio.left(1), d("QQ=="));
    const QByteArray cifrado = QByteArray::fromBase64("QQ==") + QByteArray::fromBase64("QUJD");
    EXPECT_EQ(medio, d(cifrado.toBase64()));
}

TEST(uEncripta, LaClaveCuenta) {
    const QByteArray guardado = EncriptaClave(ClaveFijaRedIxo, "clave", 1);
    EXPECT_NE(DesencriptaClave("OgsbcflvZDG?", guardado, 1), "clave");
    EXPECT_NE(EncriptaClave("otra", "clave", 1), guardado);
}

} // namespace
