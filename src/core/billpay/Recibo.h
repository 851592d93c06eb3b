#pragma once
// One receipt of the list (TFiltraServicios) as it read when it was chosen:
// every column of its journal row, by name. The second step works on this
// value, so it acts on the receipt the panel and the button were set for,
// wherever the grid's cursor has moved since.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class ConjuntoDatos;

class Recibo {
public:
    Recibo() = default; // none chosen
    // Row `fila` of the list; none when the list has no such row.
    static Recibo deLaLista(const ConjuntoDatos& lista, int fila);

    bool elegido() const { return !columnas_.isEmpty(); }
    // Null for every column when none is chosen. Throws ErrorBaseDatos for a
    // column the list does not have.
    QVariant valor(const QString& columna) const;
    QString texto(const QString& columna) const { return valor(columna).toString(); }
    qlonglong entero(const QString& columna) const { return valor(columna).toLongLong(); }
    // Throws ErrorConversion when the value is not a date.
    QDate fecha(const QString& columna) const;

private:
    QStringList columnas_; // upper case, as the list names them
    QVariantList valores_;
};
