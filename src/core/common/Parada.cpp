/*
 * Stops the process with SIGSTOP when the named step matches REDIXO_PARADA.
 */
#include "Parada.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

void parada(const char* paso) {
    static const char* const pedida = std::getenv("REDIXO_PARADA");
    if (pedida && std::strcmp(pedida, paso) == 0) std::raise(SIGSTOP);
}
