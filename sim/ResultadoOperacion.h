#pragma once
#include "Falla.h"
#include "NodoXml.h"

#include <optional>

// What one SOAP operation of the network gives back.
struct ResultadoOperacion {
    NodoXml respuesta;          // the answer element, unprefixed
    std::optional<Falla> falla; // a fault the data attaches to this phone or key
};
