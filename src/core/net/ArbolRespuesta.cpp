#include "ArbolRespuesta.h"

#include "common/Texto1252.h"

#include <algorithm>

bool ArbolRespuesta::tieneHijo(int posicion) const {
    const auto i = static_cast<std::size_t>(posicion);
    return i + 1 < nodos_.size() && nodos_[i + 1].nivel == nodos_[i].nivel + 1;
}

void ArbolRespuesta::agregar(const QString& etiqueta, int nivel) {
    // A label that is plain Latin-1 (outside 0x80..0x9F) reads the same in
    // Windows-1252; only the others take the round trip (a 1 MiB answer has
    // tens of thousands of labels).
    const bool igual = std::all_of(etiqueta.cbegin(), etiqueta.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
    });
    nodos_.push_back({igual ? etiqueta : desdeWin1252(aWin1252(etiqueta)), nivel});
}

QString ArbolRespuesta::volcado() const {
    QString s;
    for (const auto& n : nodos_)
        s += QString(n.nivel * 2, QLatin1Char(' ')) + n.etiqueta + QLatin1Char('\n');
    return s;
}
