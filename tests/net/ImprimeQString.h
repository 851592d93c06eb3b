#pragma once
// Readable QStrings and error kinds in gtest failure messages.
#include "common/Errores.h"

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(ErrorRed::Tipo t, std::ostream* os) {
    constexpr const char* nombres[] = {"Transporte", "Descripcion", "Estado", "Fallo", "Respuesta"};
    *os << nombres[static_cast<int>(t)];
}
