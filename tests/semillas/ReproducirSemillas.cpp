// Replays inputs through a fuzz target's entry point without libFuzzer: each
// argument is a file, or a folder whose files are all replayed. The suite runs
// every target over its committed seeds and the crashes kept as regression
// cases, so a reader that breaks on them fails here too, with any compiler.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        const QString ruta = QString::fromLocal8Bit(argv[i]);
        QStringList archivos;
        if (QFileInfo(ruta).isDir()) {
            const QDir d(ruta);
            for (const QString& f : d.entryList(QDir::Files, QDir::Name)) archivos << d.filePath(f);
        } else {
            archivos << ruta;
        }
        for (const QString& a : archivos) {
            QFile f(a);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(a));
                return 2;
            }
            const QByteArray b = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
            ++n;
        }
    }
    std::printf("%d entradas\n", n);
    return n > 0 ? 0 : 2;
}
