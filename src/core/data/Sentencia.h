#pragma once
// One prepared statement with named parameters. Firebird only knows positional
// markers, so ":name" is turned into "?" (outside literals and comments) and the
// values are bound by name; a name may stand more than once. Values are typed
// by what the caller passes, and the server converts them to the column's type.
// TIMESTAMP columns are read as MarcaTiempo (the server's 1/10,000 s kept) and a
// MarcaTiempo parameter is written back exactly.
#include "Esquema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "Firebird.h"

class Transaccion;

class Sentencia {
public:
    Sentencia(Transaccion& transaccion, const QString& sql);
    ~Sentencia();

    const QStringList& columnas() const { return columnas_; }
    const std::vector<ColumnaTabla>& metadatosSalida() const { return salida_; }
    bool esSelect() const { return esSelect_; }

    // Runs a statement that returns no cursor; returns the rows it touched.
    qint64 ejecutar(const QVariantHash& parametros);
    // The row the last ejecutar() returned (INSERT ... RETURNING), by output
    // column; read it before the transaction ends (blobs are read through it).
    std::vector<QVariant> filaDevuelta();
    void abrirCursor(const QVariantHash& parametros);
    // Fetches the next row into fila; false at the end (the cursor is closed then).
    bool siguiente(std::vector<QVariant>& fila);
    void cerrarCursor();

    // ":name" -> "?", names in order of appearance (upper case).
    static QString convertirParametros(const QString& sql, QStringList* nombres);

private:
    struct Entrada;
    Entrada construirEntrada(const QVariantHash& parametros);
    QVariant leerColumna(unsigned i, const unsigned char* buffer);

    Transaccion& transaccion_;
    QStringList nombresParametros_;
    QStringList columnas_;
    std::vector<ColumnaTabla> salida_;
    bool esSelect_ = false;
    fb::Ptr<Firebird::IStatement> stmt_;
    fb::Ptr<Firebird::IMessageMetadata> metaEntrada_;
    fb::Ptr<Firebird::IMessageMetadata> metaSalida_;
    fb::Ptr<Firebird::IResultSet> cursor_;
    fb::Mensaje bufferSalida_;
    // Layout of the output message, read once: decoding a row then needs no call
    // into the client library (the grids decode every fetched row).
    struct Campo {
        unsigned tipo;
        int subtipo;
        unsigned largo, desplazamiento, desplazamientoNulo;
        int escala;
    };
    std::vector<Campo> campos_;
};
