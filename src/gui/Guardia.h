#pragma once
// Every slot of a page runs its body through protegido(): an error that
// escapes an operation goes to the process-wide error report (the cashier sees
// its text, a crash record is written) and never crosses Qt's signal code. The
// application's own handler around every event stays as the last resort.
#include "ReporteErrores.h"

#include <utility>

template <class Cuerpo> void protegido(Cuerpo&& cuerpo) noexcept {
    try {
        std::forward<Cuerpo>(cuerpo)();
    } catch (...) {
        ReporteErrores::reportarActual();
    }
}
