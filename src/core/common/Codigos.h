#pragma once
// The network's codes the module shows, sends and prints, each table once:
// the carriers of a top-up and the key types of a bill.
#include <QString>

namespace Codigos {

// Carriers, by their code (1 KOLBI, 2 TUYO, 3 FULLMOVIL); the page's list
// holds them in that order, so its position plus one is the code.
struct Operador {
    int codigo;
    const char* nombre;  // as the history shows it: "Kolbi"
    const char* titulo;  // as the ticket heads it: "ICE Kolbi Prepago"
    const char* factura; // as the graphical invoice names it: "Full Movil"
};
// Null for a code that names no carrier.
const Operador* operador(int codigo);
// The code sent for the page's position; 0 for typed text that matches no
// carrier (the network refuses it).
int codigoOperador(int posicion);

// Key types of a bill, by their code ("3" invoice, "4" location, "5" NISE,
// "7" telephone, "8" network number).
struct TipoLlave {
    int codigo;
    const char* red;      // the name a payment request carries, without accents: "Telefono"
    const char* pantalla; // the name the services history shows: "Teléfono"
};
// Null for a code that names no key type.
const TipoLlave* tipoLlave(int codigo);
// A stored TIPO_LLAVE: the code, or the network's name the answers carry.
const TipoLlave* tipoLlaveGuardado(const QString& texto);

} // namespace Codigos
