/*
 * Runs a forward-only query: one Sentencia in the given transaction, keeping only the current row
 * in fila_. abrir fetches the first row at once, so fin() is known right away. siguiente advances,
 * and campo reads a column of the current row by name. CierreConsulta closes a Consulta when it
 * leaves scope.
 */
#include "Consulta.h"

#include "Sentencia.h"
#include "Transaccion.h"

#include <vector>

Consulta::Consulta(Transaccion& transaccion) : transaccion_(transaccion) {}
Consulta::~Consulta() = default;

void Consulta::setSql(const QString& sql) {
    // Changing the SQL closes and drops the prepared statement and clears the parameters, so
    // parameters must be set after setSql.
    cerrar();
    sentencia_.reset();
    sql_ = sql;
    parametros_.clear();
}

void Consulta::setParametro(const QString& nombre, const QVariant& valor) {
    parametros_[nombre.toUpper()] = valor;
}

void Consulta::abrir() {
    cerrar();
    // Each open prepares a fresh statement with the current parameters.
    sentencia_ = std::make_unique<Sentencia>(transaccion_, sql_);
    sentencia_->abrirCursor(parametros_);
    fila_.clear();
    fin_ = !sentencia_->siguiente(fila_);
    activa_ = true;
}

// A statement run without a cursor leaves the query inactive and at its end.
void Consulta::ejecutar() {
    cerrar();
    sentencia_ = std::make_unique<Sentencia>(transaccion_, sql_);
    sentencia_->ejecutar(parametros_);
}

void Consulta::cerrar() {
    if (sentencia_) sentencia_->cerrarCursor();
    activa_ = false;
    fin_ = true;
    fila_.clear();
}

bool Consulta::activa() const {
    return activa_;
}
bool Consulta::fin() const {
    return fin_;
}

void Consulta::siguiente() {
    // Once the end is reached, no further fetch is made.
    if (fin_ || !sentencia_) return;
    fin_ = !sentencia_->siguiente(fila_);
}

QVariant Consulta::campo(const QString& columna) const {
    if (!sentencia_) throw ErrorBaseDatos(QStringLiteral("La consulta no está abierta"));
    const qsizetype i = sentencia_->columnas().indexOf(columna.toUpper());
    // An unknown column throws even past the end; a known one there gives null.
    if (i < 0) throw ErrorBaseDatos(QStringLiteral("La columna %1 no existe en la consulta").arg(columna));
    if (fin_) return {};
    return fila_[size_t(i)];
}

CierreConsulta::~CierreConsulta() {
    try {
        consulta_.cerrar();
    } catch (...) {
        // Closing a cursor fails only with the connection; the error that
        // matters is the one already on its way, or the next statement's.
    }
}
