#include "Escritura.h"

#include "Transaccion.h"

#include <QtGlobal>
#include <exception>

Escritura::Escritura(Transaccion& transaccion)
    : transaccion_(transaccion), excepcionesAlEmpezar_(std::uncaught_exceptions()) {
    transaccion_.iniciarSiHaceFalta();
}

Escritura::~Escritura() {
    if (terminada_) return;
    // Leaving normally without a decision is a slip of the caller; the write is
    // still undone rather than committed behind its back.
    if (std::uncaught_exceptions() <= excepcionesAlEmpezar_)
        qWarning("Escritura en %s terminada sin confirmar: se revierte",
                 qUtf8Printable(transaccion_.nombre()));
    try {
        transaccion_.revertir();
    } catch (...) {
        // The connection is most likely gone; a handle the server no longer
        // answers for must not be taken for a running transaction.
        transaccion_.abandonar();
    }
}

void Escritura::confirmar() {
    transaccion_.confirmar();
    terminada_ = true;
}

void Escritura::revertir() {
    terminada_ = true;
    try {
        transaccion_.revertir();
    } catch (...) {
        transaccion_.abandonar();
        throw;
    }
}
