#pragma once
// The process-wide error report: an error that no operation handled is shown to
// the cashier with its own text and written as a crash record. The user
// interface then goes on; during start-up the start-up ends instead.
#include <QString>
#include <exception>
#include <vector>

class Cajero;

class ReporteErrores {
public:
    // Who is shown the error (the start-up's cashier); returns the previous one.
    static Cajero* setCajero(Cajero* cajero);
    static Cajero* cajero();

    // Call from inside a catch block: reports the exception being handled, its
    // record with the stack of where it was thrown.
    static void reportarActual() noexcept;
    // `pila`: the frames for the record (RegistroFallos::pilaDelLanzamiento());
    // when empty, the record shows where it is written.
    static void reportar(const std::exception& e, const std::vector<void*>& pila = {}) noexcept;
    static void reportar(const QString& tipo, const QString& texto,
                         const std::vector<void*>& pila = {}) noexcept;

    // The cashier's text of an exception: our errors carry it, others their what().
    static QString texto(const std::exception& e);
};
