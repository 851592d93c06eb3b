/*
 * Turns exceptions into a message for the cashier and a crash record. One process-wide cashier
 * pointer decides who sees the message, and a local CajeroDialogos stands in when none is set.
 * reportarActual rethrows the exception being handled to reach the std::exception overload. That
 * overload either shows a database-unavailable notice (lost connection, no record) or works out
 * the type name and text and passes them to the string overload, which writes the record and then
 * shows the text. Every reporting function is noexcept and swallows its own failures.
 */
#include "ReporteErrores.h"

#include "AplicacionRedIxo.h"
#include "CajeroDialogos.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "fallos/RegistroFallos.h"

#include <cxxabi.h>
#include <typeinfo>

namespace {
Cajero* gCajero = nullptr;

QString nombreTipo(const std::exception& e) {
    int estado = 0;
    // __cxa_demangle returns a malloc'd name and sets estado to 0 on success; otherwise the
    // mangled name is shown.
    char* n = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado);
    QString r = QString::fromLatin1(n && estado == 0 ? n : typeid(e).name());
    std::free(n);
    return r;
}
} // namespace

Cajero* ReporteErrores::setCajero(Cajero* cajero) {
    Cajero* anterior = gCajero;
    gCajero = cajero;
    return anterior;
}

Cajero* ReporteErrores::cajero() {
    return gCajero;
}

QString ReporteErrores::texto(const std::exception& e) {
    // ErrorRedIxo carries its own cashier text; any other exception falls back to what().
    if (const auto* nuestro = dynamic_cast<const ErrorRedIxo*>(&e)) return nuestro->texto();
    return QString::fromUtf8(e.what());
}

void ReporteErrores::reportarActual() noexcept {
    std::vector<void*> pila;
    try {
        // The throw-site stack is fetched before the rethrow; if that fails the vector stays empty
        // and the record shows the current stack.
        pila = RegistroFallos::pilaDelLanzamiento();
    } catch (...) {
    }
    try {
        // Rethrows the exception being handled; called outside a catch block, this ends the
        // process through std::terminate.
        throw;
    } catch (const std::exception& e) {
        reportar(e, pila);
    } catch (...) {
        reportar(QStringLiteral("desconocido"), QStringLiteral("Error desconocido"), pila);
    }
}

void ReporteErrores::reportar(const std::exception& e, const std::vector<void*>& pila) noexcept {
    // A database server that went away is no fault of the module: the cashier
    // reads what happened and what to do, and no crash record is written.
    if (const auto* bd = dynamic_cast<const ErrorBaseDatos*>(&e); bd && bd->conexionPerdida()) {
        try {
            CajeroDialogos porDefecto;
            Cajero& c = gCajero ? *gCajero : porDefecto;
            c.aviso(Icono::Error, QStringLiteral("Base de datos no disponible"), mensajeBaseNoDisponible());
        } catch (...) {
        }
        return;
    }
    QString t;
    // Kept when the demangling or text lookup throws, so a record is still written, with an empty
    // text.
    QString tipo = QStringLiteral("excepción");
    try {
        t = texto(e);
        tipo = nombreTipo(e);
    } catch (...) {
    }
    reportar(tipo, t, pila);
}

void ReporteErrores::reportar(const QString& tipo, const QString& texto,
                              const std::vector<void*>& pila) noexcept {
    try {
        // The record is written before the dialog, so it exists even if showing the dialog throws.
        RegistroFallos::registrar(tipo, texto, pila);
        CajeroDialogos porDefecto;
        Cajero& c = gCajero ? *gCajero : porDefecto;
        c.aviso(Icono::Error, AplicacionRedIxo::kTitulo, texto);
    } catch (...) {
        // Reporting must never bring the module down; the record is best effort.
    }
}
