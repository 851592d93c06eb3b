/*
 * Covers the channel that ticket and drawer output go through: a file port truncated before each
 * job with CR LF after every line, a relative name resolved against the working directory, and
 * failures reported as ErrorPuerto with the port and the system's reason, including a full device
 * and a write cut off part-way in a child process. The fixture puts a script named lp first on
 * PATH that records its arguments and input, so a queued job can be compared with the file port.
 */
#include "print/CanalTicket.h"

#include "common/Errores.h"
#include "print/Cajon.h"
#include "print/TicketRecarga.h"
#include "print/TicketServicio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "ApoyoImpresion.h"

namespace {
AjustesTicket ajustesSimples() {
    AjustesTicket a;
    a.usuarioRed = QStringLiteral("tienda01");
    a.nombreEntidad = QStringLiteral("Abarrotes José");
    return a;
}

// A top-up at the golden moment, so its output begins with the same lines as recarga_simple.bin,
// which the death test relies on.
DatosTicketRecarga recargaSimple() {
    DatosTicketRecarga d;
    d.operador = 0;
    d.monto = QStringLiteral("1000");
    d.telefono = QStringLiteral("88887777");
    d.consecutivo = 4521;
    d.usuarioLogueado = QStringLiteral("Peña");
    d.momento = momentoFijo();
    return d;
}
} // namespace

TEST(CanalTicket, VaciaElPuertoYTerminaCadaLineaEnCRLF) {
    QTemporaryDir dir;
    const QString puerto = dir.filePath(QStringLiteral("TICKET.TXT"));
    {
        QFile viejo(puerto);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        // 500 stale bytes, more than the new job writes, so appending instead of truncating would
        // leave z's behind.
        viejo.write(QByteArray(500, 'z'));
    }
    CanalTicket canal(puerto);
    canal.linea("uno");
    canal.linea("");
    canal.linea("\x1B\x69");
    canal.cerrar();
    // 5 + 2 + 4 = 11 bytes: each line, the empty one too, gains exactly CR LF, and control bytes
    // pass unchanged.
    EXPECT_EQ(leerArchivo(puerto), QByteArray("uno\r\n\r\n\x1B\x69\r\n"));
}

TEST(CanalTicket, UnNombreRelativoEsDelDirectorioDeTrabajo) {
    QTemporaryDir dir;
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    AbreCajon(QStringLiteral("TICKET.TXT"), QString());
    // Restored before checking, so later tests do not run inside this folder, which is removed
    // when the test ends.
    QDir::setCurrent(antes);
    EXPECT_EQ(leerArchivo(dir.filePath(QStringLiteral("TICKET.TXT"))), golden("cajon_otro.bin"));
}

TEST(CanalTicket, UnPuertoQueNoAbreDaErrorPuertoConNombreYRazon) {
    QTemporaryDir dir;
    const struct {
        QString puerto;
        QString razon; // part of the system's reason
    } casos[] = {
        {dir.filePath(QStringLiteral("no/existe/TICKET.TXT")), QStringLiteral("No such file or directory")},
        {dir.path(), QString()}, // a folder
        {QString(), QStringLiteral("no hay puerto")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.puerto.toStdString());
        try {
            EmitirTicket(c.puerto, recargaSimple(), ajustesSimples());
            ADD_FAILURE() << "no error";
        } catch (const ErrorPuerto& e) {
            EXPECT_EQ(e.puerto(), c.puerto);
            EXPECT_FALSE(e.razon().isEmpty());
            // An empty expected reason is contained in any string, so for the folder case only the
            // non-empty check applies.
            EXPECT_TRUE(e.razon().contains(c.razon)) << e.razon().toStdString();
            EXPECT_TRUE(e.texto().contains(c.puerto));
        }
    }
    EXPECT_FALSE(QFile::exists(casos[0].puerto));
}

TEST(CanalTicket, DiscoLlenoEsErrorPuertoNoExitoSilencioso) {
    // /dev/full opens but fails each write with ENOSPC, so the write path, not the open, is what
    // is checked.
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    // Unary + turns each captureless lambda into a function pointer, giving the initializer list
    // one element type.
    for (auto imprimir :
         {+[] { EmitirTicket(QStringLiteral("/dev/full"), recargaSimple(), ajustesSimples()); },
          +[] { AbreCajon(QStringLiteral("/dev/full"), QStringLiteral("TM-U 300")); }}) {
        try {
            imprimir();
            ADD_FAILURE() << "no error";
        } catch (const ErrorPuerto& e) {
            EXPECT_EQ(e.puerto(), QStringLiteral("/dev/full"));
            EXPECT_TRUE(e.razon().contains(QStringLiteral("No space left on device")))
                << e.razon().toStdString();
        }
    }
}

// A port that stops taking bytes half-way (a file size limit makes the disk
// "fill up" after eight lines): the ticket stops there with ErrorPuerto and the
// eight lines stay. The limit is set in a child process, so the test runner is
// not affected.
TEST(CanalTicketDeathTest, FalloAMitadDejaLasLineasEscritas) {
    QTemporaryDir dir;
    const QString puerto = dir.filePath(QStringLiteral("TICKET.TXT"));
    const auto lineas = lineasDe(golden("recarga_simple.bin"));
    ASSERT_EQ(lineas.size(), 30);
    QByteArray primeras;
    for (int i = 0; i < 8; ++i)
        primeras += lineas[i];

    const auto hijo = [&] {
        // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Both limits equal the byte size of the first eight lines, so the file cannot grow past
        // them.
        const rlimit limite{static_cast<rlim_t>(primeras.size()), static_cast<rlim_t>(primeras.size())};
        setrlimit(RLIMIT_FSIZE, &limite);
        try {
            EmitirTicket(puerto, recargaSimple(), ajustesSimples());
        } catch (const ErrorPuerto& e) {
            std::fprintf(stderr, "ErrorPuerto: %s\n", e.what());
            // Exit 0 only for the right port, 2 for another, 1 when nothing was thrown.
            std::exit(e.puerto() == puerto ? 0 : 2);
        }
        std::exit(1);
    };
    EXPECT_EXIT(hijo(), ::testing::ExitedWithCode(0), "ErrorPuerto: .*File too large");
    // The file written by the child holds exactly the first eight lines.
    EXPECT_TRUE(mismosBytes(leerArchivo(puerto), primeras));
}

// "lp:QUEUE" runs `lp -d QUEUE -o raw`; a stand-in lp first on PATH records its
// arguments and its input.
class ColaDeImpresion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        pathAntes_ = qgetenv("PATH");
        // The temporary folder goes first on PATH, so a script named lp written there is found
        // before any installed one.
        qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + pathAntes_);
    }
    void TearDown() override { qputenv("PATH", pathAntes_); }

    void lp(const QByteArray& cuerpo) {
        const QString ruta = dir_.filePath(QStringLiteral("lp"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + cuerpo);
        f.close();
        // Owner read, write and execute; without the execute bit the script could not be run as
        // lp.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void lpQueGraba() {
        const QByteArray d = QFile::encodeName(dir_.path());
        // Writes one argument per line to argumentos and the whole of its standard input to
        // entrada, overwriting both on every job.
        lp("printf '%s\\n' \"$@\" > '" + d + "/argumentos'\ncat > '" + d + "/entrada'\n");
    }
    QByteArray grabado(const char* nombre) { return leerArchivo(dir_.filePath(QLatin1StringView(nombre))); }

    QTemporaryDir dir_;
    QByteArray pathAntes_;
};

TEST_F(ColaDeImpresion, ElTrabajoLlevaLosMismosBytesQueElPuertoArchivo) {
    lpQueGraba();
    const QVariantHash fila = {{"NUMERO_RECIBO", "R-1"}, {"MES_COBRO", "3"},        {"TARIFA_BASICA", "1500"},
                               {"EXCEDENTE", "0"},       {"INTERURBANO", "0"},      {"INTERNACIONAL", "0"},
                               {"CARGOS_FIJOS", "0"},    {"OTROS_CARGOS", "0"},     {"NUEVE_ONCE", "0"},
                               {"CELULAR_PLENO", "0"},   {"CELULAR_REDUCIDO", "0"}, {"MONTO_CREDITO", "0"},
                               {"IMPUESTO", "0"},        {"MONTO", "1500"}};
    const QString archivo = dir_.filePath(QStringLiteral("TICKET.TXT"));
    // The same row and moment go once to a file port and once to a queue, so the outputs can be
    // compared.
    imprimirTicketTelefono(archivo, filaDe(fila), QStringLiteral("E"), false, momentoFijo());
    imprimirTicketTelefono(QStringLiteral("lp:TICKETS"), filaDe(fila), QStringLiteral("E"), false,
                           momentoFijo());

    EXPECT_EQ(grabado("argumentos"), QByteArray("-d\nTICKETS\n-o\nraw\n"));
    EXPECT_TRUE(grabado("entrada").endsWith("\x1B\x69\r\n")); // the whole ticket, up to the cut
    EXPECT_TRUE(mismosBytes(grabado("entrada"), leerArchivo(archivo)));

    // The drawer pulse goes the same way, as a job of its own.
    AbreCajon(QStringLiteral("lp:TICKETS"), QStringLiteral("TM-U 300"));
    EXPECT_TRUE(mismosBytes(grabado("entrada"), golden("cajon_tmu300.bin")));
}

TEST_F(ColaDeImpresion, LpSinColaUsaElDestinoPorDefecto) {
    lpQueGraba();
    AbreCajon(QStringLiteral("lp:"), QString());
    // An empty queue name drops the -d pair, leaving the choice of destination to lp.
    EXPECT_EQ(grabado("argumentos"), QByteArray("-o\nraw\n"));
    EXPECT_EQ(grabado("entrada"), golden("cajon_otro.bin"));
}

TEST_F(ColaDeImpresion, UnTrabajoRechazadoEsErrorPuertoConLaRazonDeLp) {
    // The script consumes ten bytes, writes a reason to stderr and exits with status 1.
    lp("head -c 10 >/dev/null\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n");
    try {
        EmitirTicket(QStringLiteral("lp:NOEXISTE"), recargaSimple(), ajustesSimples());
        ADD_FAILURE() << "no error";
    } catch (const ErrorPuerto& e) {
        EXPECT_EQ(e.puerto(), QStringLiteral("lp:NOEXISTE"));
        EXPECT_EQ(e.razon(), QStringLiteral("lp: The printer or class does not exist."));
    }
}

TEST_F(ColaDeImpresion, SinProgramaLpEsErrorPuerto) {
    qputenv("PATH", QFile::encodeName(dir_.path())); // an empty folder: no lp anywhere
    EXPECT_THROW(AbreCajon(QStringLiteral("lp:TICKETS"), QString()), ErrorPuerto);
}
