#pragma once
// A grid's view of a data set: the listed columns with their titles, rows pulled
// from the open cursor as the view scrolls (canFetchMore/fetchMore), never all at
// once. Read-only. Calculated columns are computed by the data set per fetched
// row; a column the data set does not (yet) carry shows empty cells.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

class ConjuntoDatos;
class QAbstractItemView;

struct ColumnaGrilla {
    QString campo;
    QString titulo;
    int ancho = 80; // pixels: the least the column gets
    Qt::Alignment alineacion = Qt::AlignLeft;
    // Dates and amounts are never shown cut: the column is at least as wide
    // as this text (the widest such value), and widens for a cell that needs
    // more as rows arrive.
    QString muestra = {};
};

class QTableView;

class ModeloConjunto : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloConjunto(ConjuntoDatos& conjunto, QList<ColumnaGrilla> columnas, QObject* parent = nullptr);

    ConjuntoDatos& conjunto() const { return conjunto_; }
    const QList<ColumnaGrilla>& columnas() const { return columnas_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& padre) const override;
    void fetchMore(const QModelIndex& padre) override;

    // The view's current row and the data set's current row move together, as a
    // data-bound grid's do: the operations (a reprint, a payment) read the row
    // the cashier picked from the data set.
    void seguirFilaActual(QAbstractItemView* vista);
    // The grid of a page over this model, set up the one way every page's is:
    // rows 22 pixels high without their header, the columns' widths (wider
    // where a date or an amount needs it), the current row followed.
    void mostrarEn(QTableView* grilla);

    // How a cell value reads on screen (dates, amounts in the regional format).
    static QString textoCelda(const QVariant& valor);
    // The widest date-and-time and amount the grids show.
    static QString muestraFechaHora();
    static QString muestraMonto();

private:
    void alAbrir();
    void alCerrar();
    void alLeerFilas(int desde, int hasta);
    void alModificarFila(int fila);
    void buscarIndices();

    ConjuntoDatos& conjunto_;
    QList<ColumnaGrilla> columnas_;
    QList<int> indices_; // column of the data set for each grid column, -1 if absent
    int filas_ = 0;
};
