#include "RegistroFallos.h"

#include "common/Secretos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

namespace {
// The last throws of each thread, with their frames. Plain data in thread-local
// storage: nothing to construct, nothing to allocate while throwing.
constexpr int kMarcos = 64;
struct Lanzamiento {
    const void* objeto;
    const std::type_info* tipo;
    int marcos;
    void* pila[kMarcos];
};
constexpr unsigned kLanzamientos = 4;
thread_local Lanzamiento tLanzamientos[kLanzamientos];
thread_local unsigned tSiguiente;

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));
CxaThrow cxaThrowReal() {
    static const CxaThrow real = reinterpret_cast<CxaThrow>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    return real;
}

std::vector<void*> buscarLanzamiento(const void* objeto, const std::type_info& tipo) {
    // Newest first. An exception of our own (or any std::exception) is known by
    // its address; others only by their type.
    for (unsigned i = 1; i <= kLanzamientos; ++i) {
        const Lanzamiento& l = tLanzamientos[(tSiguiente - i) % kLanzamientos];
        if (!l.tipo || l.marcos <= 0) continue;
        if (objeto ? l.objeto == objeto : *l.tipo == tipo) return {l.pila, l.pila + l.marcos};
    }
    return {};
}

// One line per frame: module(function+offset) [address]. A return address
// points after its call, past the end of the function when the call never
// returns (a throw): it is looked up one byte back. Functions the module does
// not export get the offset in their module, for addr2line.
QByteArray describirMarcos(const std::vector<void*>& marcos) {
    QByteArray r;
    for (std::size_t i = 0; i < marcos.size(); ++i) {
        const auto* dir = static_cast<const char*>(marcos[i]);
        r += "#" + QByteArray::number(qulonglong(i)) + ' ';
        Dl_info info{};
        if (::dladdr(dir - 1, &info) && info.dli_fname) {
            r += info.dli_fname;
            r += '(';
            if (info.dli_sname) {
                int estado = 0;
                char* nombre = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &estado);
                r += estado == 0 && nombre ? nombre : info.dli_sname;
                std::free(nombre);
                r += "+0x" +
                     QByteArray::number(qulonglong(dir - static_cast<const char*>(info.dli_saddr)), 16);
            } else {
                r += "+0x" +
                     QByteArray::number(qulonglong(dir - static_cast<const char*>(info.dli_fbase)), 16);
            }
            r += ") ";
        }
        r += "[0x" + QByteArray::number(reinterpret_cast<quintptr>(dir), 16) + "]\n";
    }
    return r;
}

// The folder holds what went wrong on this till: only its owner reads it, also
// when it was made before with wider rights.
void carpetaPrivada(const QString& carpeta) {
    QDir().mkpath(carpeta);
    ::chmod(QFile::encodeName(carpeta).constData(), 0700);
}

std::atomic<unsigned> gNumeroRegistro{0};

// Everything the signal handler needs is prepared beforehand in fixed buffers:
// it may not allocate, lock or format with the C library.
char gCarpeta[1024];
char gCabecera[512];
std::size_t gLargoCabecera = 0;
char gPilaAlterna[64 * 1024];
bool gInstalado = false;

QMutex gMutex;
QString gCarpetaQt;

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
    return buf;
}

// UTC "YYYY-MM-DD HH:MM:SS" by arithmetic only (localtime is not async-signal-safe).
char* fechaUtc(char* p, long long t) {
    long long dias = t / 86400, seg = t % 86400;
    // Howard Hinnant's days-to-civil.
    long long z = dias + 719468, era = z / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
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
    std::memcpy(p, ".txt", 5);
    return ::open(ruta, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void cabeceraSegura(int fd) {
    char hora[64];
    char* fin = fechaUtc(hora, static_cast<long long>(::time(nullptr)));
    escribir(fd, "Hora (UTC): ");
    escribir(fd, hora, static_cast<std::size_t>(fin - hora));
    escribir(fd, "\n");
    escribir(fd, gCabecera, gLargoCabecera);
}

void alRecibirSenal(int senal) {
    int fd = abrirRegistro("senal");
    if (fd >= 0) {
        cabeceraSegura(fd);
        escribir(fd, "Error: ");
        escribir(fd, nombreSenal(senal));
        escribir(fd, "\nPila:\n");
        void* marcos[64];
        int n = ::backtrace(marcos, 64);
        ::backtrace_symbols_fd(marcos, n, fd);
        ::close(fd);
    }
    // SA_RESETHAND put the default action back: raising again ends the process
    // with the signal's own status (and core dump, where enabled).
    ::raise(senal);
}

void alTerminar() {
    QString texto = QStringLiteral("std::terminate");
    std::vector<void*> pila;
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            texto = QStringLiteral("Excepción no capturada: ") + QString::fromUtf8(ex.what());
            pila = RegistroFallos::pilaDelLanzamiento();
        } catch (...) {
            texto = QStringLiteral("Excepción no capturada de tipo desconocido");
            pila = RegistroFallos::pilaDelLanzamiento();
        }
    }
    RegistroFallos::registrar(QStringLiteral("terminate"), texto, pila);
    // The abort below would otherwise write a second record for the same fault.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void prepararCarpeta(const QString& carpeta) {
    gCarpetaQt = carpeta.isEmpty() ? RegistroFallos::carpetaPorDefecto() : carpeta;
    QByteArray c = QFile::encodeName(gCarpetaQt);
    if (static_cast<std::size_t>(c.size()) >= sizeof gCarpeta) c.truncate(sizeof gCarpeta - 1);
    std::memcpy(gCarpeta, c.constData(), static_cast<std::size_t>(c.size()));
    gCarpeta[c.size()] = '\0';
    carpetaPrivada(gCarpetaQt);
}
} // namespace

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
    if (gInstalado) return;
    gInstalado = true;

    QByteArray cab = QByteArrayLiteral("Version: " REDIXO_VERSION "\nEquipo: ") +
                     QSysInfo::machineHostName().toUtf8() + QByteArrayLiteral("\nSistema: ") +
                     QSysInfo::prettyProductName().toUtf8() + '\n';
    gLargoCabecera = std::min(static_cast<std::size_t>(cab.size()), sizeof gCabecera);
    std::memcpy(gCabecera, cab.constData(), gLargoCabecera);

    // backtrace() loads libgcc on its first call, which allocates: do it now,
    // never for the first time inside a signal handler.
    void* marco[2];
    ::backtrace(marco, 2);
    // Likewise the real __cxa_throw: not looked up for the first time while
    // throwing std::bad_alloc.
    cxaThrowReal();

    // A stack overflow leaves no stack to run the handler on.
    stack_t pila{};
    pila.ss_sp = gPilaAlterna;
    pila.ss_size = sizeof gPilaAlterna;
    ::sigaltstack(&pila, nullptr);

    struct sigaction sa {};
    sa.sa_handler = alRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int s : kSenales)
        ::sigaction(s, &sa, nullptr);
    std::set_terminate(alTerminar);
}

std::vector<void*> RegistroFallos::pilaDelLanzamiento() {
    const std::type_info* tipo = abi::__cxa_current_exception_type();
    if (!tipo) return {};
    const void* objeto = nullptr;
    try {
        throw;
    } catch (const std::exception& e) {
        objeto = dynamic_cast<const void*>(&e);
    } catch (...) {
    }
    return buscarLanzamiento(objeto, *tipo);
}

QString RegistroFallos::registrar(const QString& tipo, const QString& texto, const std::vector<void*>& pila) {
    QString dir = carpeta();
    if (dir.isEmpty()) dir = carpetaPorDefecto();
    carpetaPrivada(dir);
    const QDateTime ahora = QDateTime::currentDateTime();
    // Two faults in the same millisecond are two records.
    QFile f;
    do {
        f.setFileName(QStringLiteral("%1/fallo-%2-%3-%4-excepcion.txt")
                          .arg(dir, ahora.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                          .arg(QCoreApplication::applicationPid())
                          .arg(++gNumeroRegistro));
    } while (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) &&
             f.exists());
    if (!f.isOpen()) return {};
    QByteArray r;
    r += "Hora: " + ahora.toString(Qt::ISODateWithMs).toUtf8() + '\n';
    r += "Version: " REDIXO_VERSION "\n";
    r += "Equipo: " + QSysInfo::machineHostName().toUtf8() + '\n';
    r += "Sistema: " + QSysInfo::prettyProductName().toUtf8() + '\n';
    r += "Tipo: " + Secretos::ocultar(tipo).toUtf8() + '\n';
    r += "Error: " + Secretos::ocultar(texto).toUtf8() + '\n';
    if (!pila.empty()) {
        r += "Pila:\n" + describirMarcos(pila);
    } else {
        void* marcos[kMarcos];
        const int n = ::backtrace(marcos, kMarcos);
        r += "Pila (donde se escribe el registro; no se vio dónde se lanzó):\n" +
             describirMarcos({marcos, marcos + n});
    }
    f.write(r);
    f.close();
    return f.fileName();
}

// Every throw in the executable and in the libraries it loads passes here
// (the executable's definition comes first in the lookup): its frames are kept
// for the record, then the real one goes on.
extern "C" void __cxxabiv1::__cxa_throw(void* objeto, std::type_info* tipo, void (*destructor)(void*)) {
    Lanzamiento& l = tLanzamientos[tSiguiente++ % kLanzamientos];
    l.objeto = objeto;
    l.tipo = tipo;
    // The first frame is this function's own.
    void* marcos[kMarcos + 1];
    const int n = ::backtrace(marcos, kMarcos + 1);
    l.marcos = n > 0 ? n - 1 : 0;
    std::memcpy(l.pila, marcos + 1, sizeof(void*) * static_cast<std::size_t>(l.marcos));
    if (const CxaThrow real = cxaThrowReal()) real(objeto, tipo, destructor);
    std::abort();
}
