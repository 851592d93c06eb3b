/*
 * Writes crash records as text files in a per-user folder, by three routes: fatal signals,
 * std::terminate, and direct calls to registrar. instalar must run first: it fixes the folder name
 * and a header into static buffers, makes a first backtrace call, sets an alternate signal stack,
 * and installs the handler for the five signals in kSenales plus the terminate handler. The signal
 * route uses only raw descriptors, fixed buffers and integer arithmetic. registrar uses Qt and the
 * C library freely. gMutex guards the Qt-side folder and the installed flag; the signal handler
 * reads the buffers without it.
 */
#include "RegistroFallos.h"

#include "common/Secretos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Everything the signal handler needs is prepared beforehand in fixed buffers:
// it may not allocate, lock or format with the C library.
char gCarpeta[1024];
char gCabecera[512];
std::size_t gLargoCabecera = 0;
char gPilaAlterna[64 * 1024];
bool gInstalado = false;

// Guards gCarpetaQt and gInstalado between carpeta(), instalar() and registrar(); the signal
// handler never takes it.
QMutex gMutex;
QString gCarpetaQt;

// Each of these gets alRecibirSenal; any other signal keeps its own action.
constexpr int kSenales[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};

const char* nombreSenal(int s) {
    switch (s) {
    case SIGSEGV:
        return "SIGSEGV (acceso a memoria no valido)";
    case SIGABRT:
        return "SIGABRT (abortado)";
    case SIGFPE:
        return "SIGFPE (error aritmetico)";
    case SIGBUS:
        return "SIGBUS (error de bus)";
    case SIGILL:
        return "SIGILL (instruccion ilegal)";
    }
    return "senal desconocida";
}

// A write cut short by a signal (EINTR) is retried, and a partial write continues from where it
// stopped; any other error or a zero-byte write gives up silently, since the handler has nowhere
// to report it.
void escribir(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}
void escribir(int fd, const char* s) {
    escribir(fd, s, std::strlen(s));
}

// Decimal digits of v into buf (at least `ancho` digits, zero padded); returns the end.
char* digitos(char* buf, unsigned long long v, int ancho = 1) {
    // Digits are produced lowest first into tmp and then copied back reversed; for example v=7,
    // ancho=2 gives tmp "70" and writes "07".
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n < ancho)
        tmp[n++] = '0';
    while (n > 0)
        *buf++ = tmp[--n];
    *buf = '\0';
    // The returned pointer is at the terminating zero, so the next write overwrites it and pieces
    // chain without strlen.
    return buf;
}

// UTC "YYYY-MM-DD HH:MM:SS" by arithmetic only (localtime is not async-signal-safe).
char* fechaUtc(char* p, long long t) {
    // The time of day comes straight from the remainder: t=3725 gives dias 0 and seg 3725, printed
    // as 01:02:05.
    long long dias = t / 86400, seg = t % 86400;
    // Howard Hinnant's days-to-civil.
    long long z = dias + 719468, era = z / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    // The algorithm counts years from March, so January and February belong to the next calendar
    // year.
    y += (m <= 2);
    p = digitos(p, static_cast<unsigned long long>(y), 4);
    *p++ = '-';
    p = digitos(p, m, 2);
    *p++ = '-';
    p = digitos(p, d, 2);
    *p++ = ' ';
    p = digitos(p, static_cast<unsigned long long>(seg / 3600), 2);
    *p++ = ':';
    p = digitos(p, static_cast<unsigned long long>(seg / 60 % 60), 2);
    *p++ = ':';
    p = digitos(p, static_cast<unsigned long long>(seg % 60), 2);
    return p;
}

// Builds "<folder>/fallo-<epoch seconds>-<pid>-<motivo>.txt" by hand in a stack buffer; gCarpeta
// holds at most 1023 bytes because prepararCarpeta truncates it.
int abrirRegistro(const char* motivo) {
    char ruta[1200];
    char* p = ruta;
    std::size_t n = std::strlen(gCarpeta);
    std::memcpy(p, gCarpeta, n);
    p += n;
    const char* pre = "/fallo-";
    std::memcpy(p, pre, 7);
    p += 7;
    p = digitos(p, static_cast<unsigned long long>(::time(nullptr)));
    *p++ = '-';
    p = digitos(p, static_cast<unsigned long long>(::getpid()));
    *p++ = '-';
    std::size_t m = std::strlen(motivo);
    std::memcpy(p, motivo, m);
    p += m;
    // The five bytes include the terminating zero that open() needs.
    std::memcpy(p, ".txt", 5);
    // O_APPEND with O_CREAT lets a second fault in the same second and process add to the same
    // file; the file is readable only by its owner.
    return ::open(ruta, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// Only the time is computed at fault time; everything else was formatted by instalar.
void cabeceraSegura(int fd) {
    char hora[64];
    char* fin = fechaUtc(hora, static_cast<long long>(::time(nullptr)));
    escribir(fd, "Hora (UTC): ");
    escribir(fd, hora, static_cast<std::size_t>(fin - hora));
    escribir(fd, "\n");
    escribir(fd, gCabecera, gLargoCabecera);
}

// Runs on the alternate stack, and only once per signal, because SA_RESETHAND restores the default
// action on entry.
void alRecibirSenal(int senal) {
    int fd = abrirRegistro("senal");
    if (fd >= 0) {
        cabeceraSegura(fd);
        escribir(fd, "Error: ");
        escribir(fd, nombreSenal(senal));
        escribir(fd, "\nPila:\n");
        void* marcos[64];
        // Up to 64 frames; backtrace_symbols_fd writes them straight to the descriptor instead of
        // building strings in memory.
        int n = ::backtrace(marcos, 64);
        ::backtrace_symbols_fd(marcos, n, fd);
        ::close(fd);
    }
    // SA_RESETHAND put the default action back: raising again ends the process
    // with the signal's own status (and core dump, where enabled).
    ::raise(senal);
}

// With no active exception, for example std::terminate called directly, the text stays
// "std::terminate".
void alTerminar() {
    QString texto = QStringLiteral("std::terminate");
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            texto = QStringLiteral("Excepción no capturada: ") + QString::fromUtf8(ex.what());
        } catch (...) {
            texto = QStringLiteral("Excepción no capturada de tipo desconocido");
        }
    }
    RegistroFallos::registrar(QStringLiteral("terminate"), texto);
    // The abort below would otherwise write a second record for the same fault.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Runs on every instalar call, so a later call can move the folder even though the handlers are
// installed only once.
void prepararCarpeta(const QString& carpeta) {
    gCarpetaQt = carpeta.isEmpty() ? RegistroFallos::carpetaPorDefecto() : carpeta;
    QByteArray c = QFile::encodeName(gCarpetaQt);
    // One byte is kept for the terminating zero the signal handler's strlen needs.
    if (static_cast<std::size_t>(c.size()) >= sizeof gCarpeta) c.truncate(sizeof gCarpeta - 1);
    std::memcpy(gCarpeta, c.constData(), static_cast<std::size_t>(c.size()));
    gCarpeta[c.size()] = '\0';
    QDir().mkpath(gCarpetaQt);
}
} // namespace

// XDG_STATE_HOME when set to an absolute path, otherwise ~/.local/state, plus the application's
// subfolder.
QString RegistroFallos::carpetaPorDefecto() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules ignore a relative path here.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/redixo");
}

QString RegistroFallos::carpeta() {
    QMutexLocker l(&gMutex);
    return gCarpetaQt;
}

void RegistroFallos::instalar(const QString& carpeta) {
    QMutexLocker l(&gMutex);
    prepararCarpeta(carpeta);
    // Only the first call installs handlers and builds the header; later calls only change the
    // folder.
    if (gInstalado) return;
    gInstalado = true;

    QByteArray cab = QByteArrayLiteral("Version: " REDIXO_VERSION "\nEquipo: ") +
                     QSysInfo::machineHostName().toUtf8() + QByteArrayLiteral("\nSistema: ") +
                     QSysInfo::prettyProductName().toUtf8() + '\n';
    // The header is cut at 512 bytes; cabeceraSegura writes exactly gLargoCabecera bytes, so no
    // terminating zero is needed.
    gLargoCabecera = std::min(static_cast<std::size_t>(cab.size()), sizeof gCabecera);
    std::memcpy(gCabecera, cab.constData(), gLargoCabecera);

    // backtrace() loads libgcc on its first call, which allocates: do it now,
    // never for the first time inside a signal handler.
    void* marco[2];
    ::backtrace(marco, 2);

    // A stack overflow leaves no stack to run the handler on.
    stack_t pila{};
    pila.ss_sp = gPilaAlterna;
    pila.ss_size = sizeof gPilaAlterna;
    ::sigaltstack(&pila, nullptr);

    struct sigaction sa {};
    sa.sa_handler = alRecibirSenal;
    sigemptyset(&sa.sa_mask);
    // SA_ONSTACK makes the handler use gPilaAlterna; without it a stack overflow's SIGSEGV could
    // not run the handler.
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int s : kSenales)
        ::sigaction(s, &sa, nullptr);
    // Exceptions that escape to std::terminate reach alTerminar, which records them and then
    // aborts.
    std::set_terminate(alTerminar);
}

// The normal-context record: local time with milliseconds in the file name, so two records in the
// same second get different files, and "-excepcion" marks this route. Returns the path, or an
// empty string when the file cannot be opened.
QString RegistroFallos::registrar(const QString& tipo, const QString& texto) {
    QString dir = carpeta();
    if (dir.isEmpty()) dir = carpetaPorDefecto();
    QDir().mkpath(dir);
    const QDateTime ahora = QDateTime::currentDateTime();
    const QString ruta = QStringLiteral("%1/fallo-%2-%3-excepcion.txt")
                             .arg(dir, ahora.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return {};
    QByteArray r;
    r += "Hora: " + ahora.toString(Qt::ISODateWithMs).toUtf8() + '\n';
    r += "Version: " REDIXO_VERSION "\n";
    r += "Equipo: " + QSysInfo::machineHostName().toUtf8() + '\n';
    r += "Sistema: " + QSysInfo::prettyProductName().toUtf8() + '\n';
    // Only the type and the error text go through Secretos::ocultar; the version, host and system
    // lines are written as they are.
    r += "Tipo: " + Secretos::ocultar(tipo).toUtf8() + '\n';
    r += "Error: " + Secretos::ocultar(texto).toUtf8() + '\n';
    r += "Pila:\n";
    void* marcos[64];
    int n = ::backtrace(marcos, 64);
    // backtrace_symbols allocates one block for all the strings, which is freed once; when it
    // fails, the record ends after "Pila:".
    if (char** simbolos = ::backtrace_symbols(marcos, n)) {
        for (int i = 0; i < n; ++i)
            r += QByteArray(simbolos[i]) + '\n';
        std::free(simbolos);
    }
    f.write(r);
    f.close();
    // Permissions are narrowed after writing, so the record ends up readable only by its owner.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return ruta;
}
