#pragma once
// A data set: a select statement with named parameters, the rows it returned so
// far with a current row, and the insert/update statements of its table.
// Rows are fetched from the server as they are needed, never all at open, so a
// journal of a million rows opens as fast as one of ten.
//
// Rules every data set keeps:
//  - reads go through the read transaction, writes through the write transaction,
//    which is started before a write when it is not running and committed right
//    after each posted row;
//  - an empty text assigned to a text column is stored as NULL; a text longer than
//    its column is cut to the column's length when assigned;
//  - money columns hold two decimals: a value with more is rounded to the nearest
//    hundredth (half away from zero) when assigned;
//  - trailing blanks of fixed-length text columns are removed when read;
//  - a new row starts empty; the insert names only the assigned columns, so the
//    server gives the others their declared defaults (whatever the expression),
//    and the appended row then shows what the server stored (INSERT ... RETURNING);
//  - assigning NULL is an assignment: that column gets NULL, not its default.
//
// Values are QVariant: QString for text (and text blobs), qlonglong for integers,
// Dinero for decimals, MarcaTiempo for timestamps (toDateTime() works on it),
// QDate for dates, null for NULL.
#include "ConversionColumna.h"
#include "Esquema.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Transaccion;
class Sentencia;

class ConjuntoDatos : public QObject {
    Q_OBJECT
public:
    enum class Estado { Cerrado, Navegando, Agregando, Editando };
    using Fila = std::vector<QVariant>;

    ConjuntoDatos(QString nombre, const Tabla& tabla, Transaccion& lee, Transaccion& graba,
                  QObject* parent = nullptr);
    ~ConjuntoDatos() override;

    const QString& nombre() const { return nombre_; }
    const Tabla& tabla() const { return tabla_; }

    // Calculated columns, filled per fetched row from the row's own columns.
    void setCalculadas(QStringList nombres, std::function<void(const ConjuntoDatos&, Fila&)> calcular);

    // Replacing the select (as several operations do) takes effect at the next open.
    void setSelect(const QString& sql);
    void setSelect(const QStringList& lineas) { setSelect(lineas.join(QLatin1Char('\n'))); }
    const QString& select() const { return select_; }
    void setParametro(const QString& nombre, const QVariant& valor);

    void abrir();
    void cerrar();
    void reabrir() {
        cerrar();
        abrir();
    } // re-run the current select
    bool activo() const { return estado_ != Estado::Cerrado; }
    Estado estado() const { return estado_; }

    // Navigation over the rows fetched so far (fetching more when moving on).
    bool vacio() const; // the select returned no row
    bool fin() const;   // past the last row (or empty)
    void primero();
    void siguiente();
    int filaActual() const { return actual_; }
    void irA(int fila); // fetches up to that row if needed
    int filasLeidas() const { return static_cast<int>(filas_.size()); }
    bool todoLeido() const;
    int leerMas(int cuantas); // fetches up to that many more rows; returns how many came

    // Columns of the current select (as the server names them) plus the calculated ones.
    const QStringList& columnas() const { return columnas_; }
    int indiceColumna(const QString& columna) const; // -1 when absent; case-insensitive
    // The current row's value (or the row being appended/edited).
    QVariant valor(const QString& columna) const;
    QVariant valorEn(int fila, int columna) const;
    QString texto(const QString& columna) const { return valor(columna).toString(); }
    qlonglong entero(const QString& columna) const { return valor(columna).toLongLong(); }
    // Typed reads (ConversionColumna.h): NULL gives zero money, a null date, an
    // invalid date-time; a value of another kind raises ErrorConversion.
    Dinero dinero(const QString& columna) const { return comoDinero(valor(columna), columna); }
    QDate fecha(const QString& columna) const { return comoFecha(valor(columna), columna); }
    QDateTime fechaHora(const QString& columna) const { return comoFechaHora(valor(columna), columna); }
    MarcaTiempo marcaTiempo(const QString& columna) const { return comoMarcaTiempo(valor(columna), columna); }

    // Writing: append or edit, assign, post (runs the table's insert or update
    // statement, commits the write transaction). A failed post leaves the data set
    // in its writing state and nothing committed.
    void agregar();
    void editar();
    void asignar(const QString& columna, const QVariant& valor);
    // The texts of the row being written that did not fit their column and
    // were cut, each as "COLUMNA: whole text"; emptied by agregar() and editar().
    const QStringList& textosCortados() const { return cortados_; }
    void publicar();
    void cancelar();
    // Called after each successful post (TServicios re-runs its select there).
    void setDespuesDePublicar(std::function<void(ConjuntoDatos&)> accion) { despues_ = std::move(accion); }

signals:
    void abierto();
    void cerrado();
    void filasNuevas(int desde, int hasta); // rows fetched, inclusive range
    void filaActualCambiada(int fila);
    // A row's values changed in place: the current row after an edit was
    // posted, or the row an append added, so a grid over it repaints that row.
    void filaModificada(int fila);

private:
    void leerMetadatosTabla();
    QVariant normalizar(const ColumnaTabla& c, const QVariant& v) const;
    void asegurarFila(int fila);

    QString nombre_;
    const Tabla& tabla_;
    Transaccion& lee_;
    Transaccion& graba_;
    QString select_;
    QVariantHash parametros_;
    std::unique_ptr<Sentencia> cursor_;
    bool agotado_ = true;
    Estado estado_ = Estado::Cerrado;
    QStringList columnasServidor_;
    QStringList columnas_;
    std::vector<Fila> filas_;
    int actual_ = -1;
    // Row being appended or edited, by table column, and the key as read.
    std::vector<QVariant> buffer_;
    std::vector<bool> asignada_;
    QVariantHash claveOriginal_;
    std::vector<ColumnaTabla> metaTabla_;
    QStringList cortados_;
    QStringList calculadas_;
    std::function<void(const ConjuntoDatos&, Fila&)> calcular_;
    std::function<void(ConjuntoDatos&)> despues_;
};
