#pragma once
#include <QList>
#include <QString>

// A small element tree: the simulator builds its answers as one so that the
// faults (an element left out, doubled, given a bad value) are edits on the
// tree, and reads the requests into one to pick fields by local name.
struct NodoXml {
    struct Atributo {
        QString espacioNombres, nombre, valor;
    };

    QString nombre;         // qualified name as written (answers) or local name (requests)
    QString espacioNombres; // requests: namespace URI; answers: default namespace to declare
    QString texto;          // text content; of an element with children, only text that is not blank
    QList<NodoXml> hijos;
    QList<Atributo> atributos; // requests only, namespace declarations aside; answers write none

    static NodoXml hoja(const QString& nombre, const QString& texto) { return {nombre, {}, texto, {}, {}}; }

    const NodoXml* hijo(const QString& nombre) const;
    QString textoDe(const QString& nombre) const; // text of the first child of that name
    const Atributo* atributo(const QString& espacio, const QString& nombre) const;
    void agregar(const QString& nombre, const QString& texto) { hijos.append(hoja(nombre, texto)); }

    // Edits applied anywhere below this node; each gives how many it touched.
    int quitar(const QString& nombre);
    int duplicar(const QString& nombre, const QString* valorCopia);
    int ponerTexto(const QString& nombre, const QString& valor);

    // Indented XML, whitespace between elements as a pretty-printing server sends it.
    QString serializar(int sangria = 0) const;
};

// Reads a request body; the error text is empty on success.
NodoXml leerXml(const QByteArray& xml, QString* error);
