#include "common/ArchivoIni.h"
#include "common/Errores.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
QByteArray leerBytes(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

void escribirBytes(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs `f` on a thread of its own without the capabilities that let root pass
// over file modes. The tests may well run as root, for whom a folder's mode
// means nothing; Linux keeps capabilities per thread, so only this thread
// loses them. For any other user it changes nothing.
void comoUsuarioComun(const std::function<void()>& f) {
    std::exception_ptr error;
    std::thread hilo([&] {
        __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct datos[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &cabecera, datos) == 0) {
            for (int c : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                datos[CAP_TO_INDEX(c)].effective &= ~CAP_TO_MASK(c);
            ::syscall(SYS_capset, &cabecera, datos);
        }
        try {
            f();
        } catch (...) {
            error = std::current_exception();
        }
    });
    hilo.join();
    if (error) std::rethrow_exception(error);
}

// A folder the cashier's user cannot add files to, as beside an installed
// executable; its rights come back at the end so that it can be removed.
struct CarpetaCerrada {
    explicit CarpetaCerrada(const QString& ruta) : ruta(ruta) {
        QDir().mkpath(ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
    }
    ~CarpetaCerrada() { QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    // Whether the folder really refuses new files to whoever runs `comoUsuarioComun`.
    bool cerrada() const {
        bool creado = true;
        comoUsuarioComun([&] {
            QFile sonda(QDir(ruta).filePath(QStringLiteral("sonda")));
            creado = sonda.open(QIODevice::WriteOnly);
            if (creado) sonda.remove();
        });
        return !creado;
    }
    QString ruta;
};

const QByteArray kOriginal = "; datos del punto de venta\r\n"
                             "[BaseDatos]\r\n"
                             "Servidor = 10.0.0.5\r\n"
                             "Ubicacion=C:\\PV\\DATOS.FDB\r\n"
                             "\r\n"
                             "[Functions]\r\n"
                             "  AbreCajonRedIxo=N   \r\n"
                             "# fin";
} // namespace

// datos.ini writable in a folder that takes no new files: the value is written
// in place, every other byte kept, nothing left beside it.
TEST(ArchivoIni, CarpetaSinEscrituraEscribeEnElMismoArchivo) {
    QTemporaryDir dir;
    CarpetaCerrada carpeta(dir.filePath(QStringLiteral("programa")));
    const QString ini = QDir(carpeta.ruta).filePath(QStringLiteral("datos.ini"));
    const struct {
        const char* caso;
        const char* seccion;
        const char* clave;
        const char* valor;
        QByteArray esperado;
    } casos[] = {
        {"valor mas largo", "Functions", "AbreCajonRedIxo", "Sí, siempre",
         QByteArray(kOriginal).replace("AbreCajonRedIxo=N   ", "AbreCajonRedIxo=S\xED, siempre")},
        {"valor mas corto", "BaseDatos", "servidor", "pv",
         QByteArray(kOriginal).replace("Servidor = 10.0.0.5", "Servidor =pv")},
        {"clave nueva en medio", "BaseDatos", "Puerto", "3050",
         QByteArray(kOriginal).replace("DATOS.FDB\r\n", "DATOS.FDB\r\nPuerto=3050\r\n")},
        {"seccion nueva al final", "Red", "Url", "http://x", kOriginal + "\r\n[Red]\r\nUrl=http://x\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::setPermissions(carpeta.ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        escribirBytes(ini, kOriginal);
        QFile::setPermissions(carpeta.ruta, QFile::ReadOwner | QFile::ExeOwner);
        if (!carpeta.cerrada()) GTEST_SKIP() << "this process cannot give up its right to write the folder";

        comoUsuarioComun([&] {
            ArchivoIni::escribir(ini, QString::fromUtf8(c.seccion), QString::fromUtf8(c.clave),
                                 QString::fromUtf8(c.valor));
        });
        EXPECT_EQ(leerBytes(ini).toStdString(), c.esperado.toStdString());
        EXPECT_EQ(QDir(carpeta.ruta).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("datos.ini")});
    }
}

// Neither folder nor file writable: a clear error and the file as it was.
TEST(ArchivoIni, NadaEscribibleDaErrorYNoToca) {
    QTemporaryDir dir;
    CarpetaCerrada carpeta(dir.filePath(QStringLiteral("programa")));
    const QString ini = QDir(carpeta.ruta).filePath(QStringLiteral("datos.ini"));
    QFile::setPermissions(carpeta.ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    escribirBytes(ini, kOriginal);
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(carpeta.ruta, QFile::ReadOwner | QFile::ExeOwner);
    if (!carpeta.cerrada()) GTEST_SKIP() << "this process cannot give up its right to write the folder";

    QString error;
    comoUsuarioComun([&] {
        try {
            ArchivoIni::escribir(ini, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
                                 QStringLiteral("S"));
        } catch (const ErrorRedIxo& e) {
            error = e.texto();
        }
    });
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se puede escribir ") + ini)) << error.toStdString();
    EXPECT_EQ(leerBytes(ini), kOriginal);
}
