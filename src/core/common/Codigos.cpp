/*
 * Keeps the carrier table and the key-type table as constant arrays. Each lookup scans its table
 * in order and returns a pointer into it, or null when nothing matches.
 */
#include "Codigos.h"

#include <iterator>

namespace Codigos {
namespace {
constexpr Operador kOperadores[] = {
    {1, "Kolbi", "ICE Kolbi Prepago", "ICE Kolbi Prepago"},
    {2, "Tuyo", "Tuyo Prepago", "Tuyo Prepago"},
    {3, "Fullmovil", "Full Movil Prepago", "Full Movil"},
};

constexpr TipoLlave kTiposLlave[] = {
    {3, "Factura", "Factura"}, {4, "Localizacion", "Localizacion"},
    {5, "NISE", "NISE"},       {7, "Telefono", "Teléfono"},
    {8, "Red", "Red"},
};
} // namespace

const Operador* operador(int codigo) {
    for (const Operador& o : kOperadores)
        if (o.codigo == codigo) return &o;
    return nullptr;
}

// Position 0 gives code 1 and position 2 gives code 3. A negative position, or any position from 3
// up, gives 0.
int codigoOperador(int posicion) {
    return posicion >= 0 && posicion < int(std::size(kOperadores)) ? kOperadores[posicion].codigo : 0;
}

const TipoLlave* tipoLlave(int codigo) {
    for (const TipoLlave& t : kTiposLlave)
        if (t.codigo == codigo) return &t;
    return nullptr;
}

const TipoLlave* tipoLlaveGuardado(const QString& texto) {
    for (const TipoLlave& t : kTiposLlave)
        if (texto == QString::number(t.codigo) || texto == QLatin1String(t.red)) return &t;
    return nullptr;
}

} // namespace Codigos
