#pragma once
// A free SQL statement with named parameters (":compu"), run on demand on one
// transaction, its result read by column name (`Query_Lee`, `Query_Graba`).
// It never starts or commits its transaction by itself.
#include "ConversionColumna.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Transaccion;
class Sentencia;

class Consulta {
public:
    explicit Consulta(Transaccion& transaccion);
    ~Consulta();

    // Setting the text closes an open result.
    void setSql(const QString& sql);
    void setSql(const QStringList& lineas) { setSql(lineas.join(QLatin1Char('\n'))); }
    const QString& sql() const { return sql_; }
    // Values: QString (text), qlonglong/int (integers), Dinero, QDate, QDateTime,
    // a null QVariant for NULL.
    void setParametro(const QString& nombre, const QVariant& valor);

    void abrir();    // a select: the first row becomes current
    void ejecutar(); // anything else
    void cerrar();
    bool activa() const;
    bool fin() const; // no current row
    void siguiente();

    // Current row by column name (case-insensitive); NULL is a null QVariant.
    // Types as a data set's: Dinero for decimals, MarcaTiempo for timestamps.
    QVariant campo(const QString& columna) const;
    QString texto(const QString& columna) const { return campo(columna).toString(); }
    qlonglong entero(const QString& columna) const { return campo(columna).toLongLong(); }
    // Typed reads (ConversionColumna.h): NULL gives zero money, a null date, an
    // invalid date-time; a value of another kind raises ErrorConversion.
    Dinero dinero(const QString& columna) const { return comoDinero(campo(columna), columna); }
    QDate fecha(const QString& columna) const { return comoFecha(campo(columna), columna); }
    QDateTime fechaHora(const QString& columna) const { return comoFechaHora(campo(columna), columna); }
    MarcaTiempo marcaTiempo(const QString& columna) const { return comoMarcaTiempo(campo(columna), columna); }

private:
    Transaccion& transaccion_;
    QString sql_;
    std::unique_ptr<Sentencia> sentencia_;
    QVariantHash parametros_;
    std::vector<QVariant> fila_;
    bool activa_ = false;
    bool fin_ = true;
};

// Query_Lee and Query_Graba are shared by every operation: whoever opens one
// leaves it closed, however the scope ends (an error while reading included).
//
//     CierreConsulta cierre(datos.Query_Lee);
//     datos.Query_Lee.setSql(...);
//     datos.Query_Lee.abrir();
class CierreConsulta {
public:
    explicit CierreConsulta(Consulta& consulta) : consulta_(consulta) {}
    ~CierreConsulta();
    CierreConsulta(const CierreConsulta&) = delete;
    CierreConsulta& operator=(const CierreConsulta&) = delete;

private:
    Consulta& consulta_;
};
