#pragma once
// One captured answer as an ordered tree of labels. The lookups only ever walk
// it in document order, so it is kept flat in that order with each node's
// depth: the first child of node i, if any, is node i + 1.
#include <QString>
#include <QStringList>

#include <vector>

class ArbolRespuesta {
public:
    struct Nodo {
        QString etiqueta;
        int nivel = 0; // 0 for the document element
    };

    bool vacio() const { return nodos_.empty(); }
    int cantidad() const { return static_cast<int>(nodos_.size()); }
    const std::vector<Nodo>& nodos() const { return nodos_; }
    const QString& etiqueta(int posicion) const {
        return nodos_[static_cast<std::size_t>(posicion)].etiqueta;
    }
    bool tieneHijo(int posicion) const;

    void limpiar() { nodos_.clear(); }
    // Labels are kept in the Windows-1252 repertoire: anything else reads "?".
    void agregar(const QString& etiqueta, int nivel);
    void intercambiar(ArbolRespuesta& otro) noexcept { nodos_.swap(otro.nodos_); }

    // Indented listing, one node a line; for logs and test failure output.
    QString volcado() const;

private:
    std::vector<Nodo> nodos_;
};
