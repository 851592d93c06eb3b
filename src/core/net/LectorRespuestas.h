#pragma once
// The raw answers of both service clients, kept as answer trees and read by
// element name. The session owns the one of the run (with its two trees) and
// wires both clients to it; the workflows read it through the session, and the
// window only mirrors its trees.
#include "ArbolRespuesta.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

class LectorRespuestas {
public:
    ArbolRespuesta TreeView1; // top-up answers
    ArbolRespuesta TreeView2; // services answers, while the bill-operation mark is set

    // The bill-operation mark: set only for the duration of the bill query.
    // Captures and lookups both follow it, so an answer is always read from
    // the tree it went into.
    bool marcaOperacionServicios() const { return marca_; }
    void setMarcaOperacionServicios(bool marca) { marca_ = marca; }

    // Sets the mark for one scope and puts it back as it was on the way out,
    // exceptions included: down after an operation, still up after a probe
    // made inside a bill operation.
    class MarcaOperacion {
    public:
        explicit MarcaOperacion(LectorRespuestas& l) : l_(l), antes_(l.marcaOperacionServicios()) {
            l_.setMarcaOperacionServicios(true);
        }
        ~MarcaOperacion() { l_.setMarcaOperacionServicios(antes_); }
        MarcaOperacion(const MarcaOperacion&) = delete;
        MarcaOperacion& operator=(const MarcaOperacion&) = delete;

    private:
        LectorRespuestas& l_;
        bool antes_;
    };

    // The capture hook of both clients: parses the raw answer and replaces the
    // current tree with it. An answer that does not parse raises ErrorRed
    // (Respuesta, PudoLlegar: the request got that far) and leaves the tree
    // as it was.
    void HTTPRIO1_RecargasAfterExecute(const QString& operacion, QByteArrayView respuesta);

    // Text of the first child of the element with that name (letters a-z
    // compared without case). The services tree gives the first match that has
    // a child; the top-up tree lets the last match decide, even when empty.
    QString valornodo(const QString& nombre) const;
    // Label two places after the first node with that label: for the name of an
    // additional item, the text of its "Valor".
    QString valorNodoChild(const QString& nombre) const;

    const ArbolRespuesta& arbolActual() const { return marca_ ? TreeView2 : TreeView1; }

private:
    ArbolRespuesta& arbolActual() { return marca_ ? TreeView2 : TreeView1; }
    bool marca_ = false;
};

// Time stamp that starts every detail-log line: "dd/mm/yy hh:MM:ss - ".
QString hora();
QString hora(const QDateTime& momento);
