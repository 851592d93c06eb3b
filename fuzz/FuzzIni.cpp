// datos.ini as the module reads it at start-up: the input is the file, and
// the values the module asks for (and a few odd names) are read from it.
#include "common/ArchivoIni.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString ruta;

[[noreturn]] void fallo(const char* que) {
    std::fprintf(stderr, "FuzzIni: %s\n", que);
    std::abort();
}

void borrar() {
    QFile::remove(ruta);
}

const struct {
    const char* seccion;
    const char* clave;
} kLecturas[] = {
    {"BaseDatos", "Servidor"},
    {"BaseDatos", "Ubicacion"},
    {"Functions", "AbreCajonRedIxo"},
    {" basedatos ", "SERVIDOR"},
    {"Sección", "Ubicación"},
    {"", ""},
    {"[BaseDatos]", "="},
};

const QString kDefecto = QStringLiteral("\x01" "defecto");

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One file per process, so that parallel jobs do not share it.
    ruta = QDir::tempPath() + QStringLiteral("/redixo-fuzz-%1.ini").arg(::getpid());
    std::atexit(borrar);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    const QByteArrayView contenido(datos, qsizetype(tam));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenido.data(), contenido.size()) != contenido.size())
            fallo("cannot write the scratch file");
    }
    const bool sinSecciones = !contenido.contains('[');
    for (const auto& l : kLecturas) {
        const QString v = ArchivoIni::leer(ruta, QString::fromUtf8(l.seccion), QString::fromUtf8(l.clave), kDefecto);
        if (sinSecciones && v != kDefecto) fallo("a file without sections gave a value");
        if (v.contains(QLatin1Char('\n'))) fallo("a value runs over its line");
    }
    return 0;
}
