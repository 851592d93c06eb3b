/*
 * Turns termination signals into a normal quit. The handler only writes one byte to a process-wide
 * pipe. A socket notifier on the read end wakes the event loop, and alLeer empties the pipe and
 * asks the application to quit.
 */
#include "TerminacionOrdenada.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int gTubo[2] = {-1, -1};
constexpr int kSenales[] = {SIGTERM, SIGINT, SIGHUP};

void alRecibir(int) {
    // errno is saved and restored because write can change it under the interrupted code.
    const int e = errno;
    const char c = 1;
    [[maybe_unused]] ssize_t r = ::write(gTubo[1], &c, 1);
    errno = e;
}
} // namespace

TerminacionOrdenada::TerminacionOrdenada(QObject* parent) : QObject(parent) {
    // The pipe is created only once per process. If creation fails, no handler is installed and
    // the signals keep their default actions.
    if (gTubo[0] < 0 && ::pipe2(gTubo, O_CLOEXEC | O_NONBLOCK) != 0) return;
    aviso_ = new QSocketNotifier(gTubo[0], QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, &TerminacionOrdenada::alLeer);
    struct sigaction sa {};
    sa.sa_handler = alRecibir;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSenales)
        ::sigaction(s, &sa, nullptr);
}

TerminacionOrdenada::~TerminacionOrdenada() {
    for (int s : kSenales)
        std::signal(s, SIG_DFL);
}

void TerminacionOrdenada::alLeer() {
    char basura[64];
    // The read end is non-blocking, so the loop stops once the pipe is empty; several signals lead
    // to a single quit.
    while (::read(gTubo[0], basura, sizeof basura) > 0) {
    }
    QCoreApplication::quit();
}
