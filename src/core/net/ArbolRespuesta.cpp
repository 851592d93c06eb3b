#include "ArbolRespuesta.h"

#include "common/Texto1252.h"

bool ArbolRespuesta::tieneHijo(int posicion) const {
    const auto i = static_cast<std::size_t>(posicion);
    return i + 1 < nodos_.size() && nodos_[i + 1].nivel == nodos_[i].nivel + 1;
}

void ArbolRespuesta::agregar(const QString& etiqueta, int nivel) {
    nodos_.push_back({desdeWin1252(aWin1252(etiqueta)), nivel});
}

QString ArbolRespuesta::volcado() const {
    QString s;
    for (const auto& n : nodos_)
        s += QString(n.nivel * 2, QLatin1Char(' ')) + n.etiqueta + QLatin1Char('\n');
    return s;
}
