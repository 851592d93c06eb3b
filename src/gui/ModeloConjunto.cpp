/*
 * Shows a ConjuntoDatos as a flat, read-only Qt table model whose columns come from ColumnaGrilla
 * entries. The model keeps its own row count filas_, which grows only from the data set's signals
 * or from fetchMore; fetchMore asks for kLote more rows when the view reaches the end. Field
 * positions are looked up by name when the set opens, and values become text in the current
 * regional format. mostrarEn attaches the model to a table view, sizes its columns and keeps the
 * view's current row and the data set's current row in step, in both directions.
 */
#include "ModeloConjunto.h"

#include <QTableView>

#include <QHeaderView>
#include <QStyle>

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "common/Dinero.h"
#include "common/FormatoRegional.h"
#include "data/ConjuntoDatos.h"
#include "data/MarcaTiempo.h"

#include <QDate>
#include <QDateTime>

namespace {
constexpr int kLote = 100; // rows per fetch: a screenful and some
}

ModeloConjunto::ModeloConjunto(ConjuntoDatos& conjunto, QList<ColumnaGrilla> columnas, QObject* parent)
    : QAbstractTableModel(parent), conjunto_(conjunto), columnas_(std::move(columnas)) {
    connect(&conjunto_, &ConjuntoDatos::abierto, this, &ModeloConjunto::alAbrir);
    connect(&conjunto_, &ConjuntoDatos::cerrado, this, &ModeloConjunto::alCerrar);
    connect(&conjunto_, &ConjuntoDatos::filasNuevas, this, &ModeloConjunto::alLeerFilas);
    connect(&conjunto_, &ConjuntoDatos::filaModificada, this, &ModeloConjunto::alModificarFila);
    buscarIndices();
    // A set that is already open shows the rows read so far; a closed one shows none until abierto
    // arrives.
    filas_ = conjunto_.activo() ? conjunto_.filasLeidas() : 0;
}

void ModeloConjunto::buscarIndices() {
    indices_.clear();
    for (const ColumnaGrilla& c : std::as_const(columnas_))
        indices_ << (conjunto_.activo() ? conjunto_.indiceColumna(c.campo) : -1);
}

void ModeloConjunto::alAbrir() {
    beginResetModel();
    buscarIndices();
    // A reset rather than an insert, because the field positions may differ after the set is
    // reopened.
    filas_ = conjunto_.filasLeidas();
    endResetModel();
}

void ModeloConjunto::alCerrar() {
    beginResetModel();
    filas_ = 0;
    endResetModel();
}

void ModeloConjunto::alLeerFilas(int desde, int hasta) {
    // The data set has already stored the rows; what the grid has not shown yet
    // is inserted, rows it already shows are repainted.
    if (hasta >= filas_) {
        const int primera = filas_;
        beginInsertRows({}, primera, hasta);
        filas_ = hasta + 1;
        endInsertRows();
    }
    if (desde < filas_ && columnCount() > 0) {
        const int ultima = std::min(hasta, filas_ - 1);
        if (desde <= ultima) emit dataChanged(index(desde, 0), index(ultima, columnCount() - 1));
    }
}

void ModeloConjunto::alModificarFila(int fila) {
    if (fila >= 0 && fila < filas_ && columnCount() > 0)
        emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
}

int ModeloConjunto::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : filas_;
}

int ModeloConjunto::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(columnas_.size());
}

QString ModeloConjunto::textoCelda(const QVariant& v) {
    // Null and invalid values both give empty text.
    if (v.isNull() || !v.isValid()) return {};
    const FormatoRegional& f = FormatoRegional::actual();
    if (v.metaType() == QMetaType::fromType<Dinero>()) return v.value<Dinero>().formatear(f);
    // MarcaTiempo is formatted through toDateTime, the same way as a QDateTime.
    if (v.metaType() == QMetaType::fromType<QDateTime>() ||
        v.metaType() == QMetaType::fromType<MarcaTiempo>())
        return f.fechaHora(v.toDateTime());
    if (v.metaType() == QMetaType::fromType<QDate>()) return f.fecha(v.toDate());
    if (v.metaType() == QMetaType::fromType<QTime>()) return f.hora(v.toTime());
    return v.toString();
}

QVariant ModeloConjunto::data(const QModelIndex& indice, int rol) const {
    // Rows past filas_ are refused even when the set has already read them, so the view only gets
    // rows it was told about.
    if (!indice.isValid() || indice.row() >= filas_ || indice.column() >= columnas_.size()) return {};
    const int col = indices_.value(indice.column(), -1);
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return col < 0 ? QString() : textoCelda(conjunto_.valorEn(indice.row(), col));
    case Qt::TextAlignmentRole:
        // The column's horizontal alignment, with vertical centring added.
        return QVariant::fromValue(columnas_[indice.column()].alineacion | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloConjunto::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnas_.size())
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    if (rol == Qt::DisplayRole) return columnas_[seccion].titulo;
    if (rol == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

bool ModeloConjunto::canFetchMore(const QModelIndex& padre) const {
    // Nothing more to fetch once the set is closed or reports that everything has been read.
    return !padre.isValid() && conjunto_.activo() && !conjunto_.todoLeido();
}

void ModeloConjunto::fetchMore(const QModelIndex& padre) {
    if (padre.isValid() || !conjunto_.activo()) return;
    // antes is the first row of the new batch when the rows are passed on below.
    const int antes = conjunto_.filasLeidas();
    conjunto_.leerMas(kLote);
    // A data set that stores rows without announcing them is still shown.
    if (conjunto_.filasLeidas() > filas_) alLeerFilas(antes, conjunto_.filasLeidas() - 1);
}

QString ModeloConjunto::muestraFechaHora() {
    return FormatoRegional::actual().fechaHora(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
}

QString ModeloConjunto::muestraMonto() {
    return Dinero::desdeCentimos(-88888888).formatear(FormatoRegional::actual());
}

void ModeloConjunto::mostrarEn(QTableView* grilla) {
    grilla->verticalHeader()->setDefaultSectionSize(22);
    grilla->verticalHeader()->hide();
    grilla->setModel(this);
    seguirFilaActual(grilla);
    // A cell's text has the view's margins around it; a header's, the header's.
    const int margen = 2 * grilla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grilla) + 8;
    auto anchoTexto = [grilla, margen](const QString& t) {
        return grilla->fontMetrics().horizontalAdvance(t) + margen;
    };
    for (int i = 0; i < columnas().size(); ++i) {
        const ColumnaGrilla& c = columnas()[i];
        // Never narrower than its title, nor than the widest value it is meant to show.
        int ancho =
            std::max(c.ancho, grilla->horizontalHeader()->fontMetrics().horizontalAdvance(c.titulo) + margen);
        // The sample text can only widen a column, never narrow it below the title or the
        // configured width.
        if (!c.muestra.isEmpty()) ancho = std::max(ancho, anchoTexto(c.muestra));
        grilla->setColumnWidth(i, ancho);
    }
    // Rows as they arrive: a date or an amount wider than the sample widens its column.
    connect(this, &QAbstractItemModel::rowsInserted, grilla,
            [this, grilla, anchoTexto](const QModelIndex&, int desde, int hasta) {
                for (int i = 0; i < columnas().size(); ++i) {
                    if (columnas()[i].muestra.isEmpty()) continue;
                    int ancho = grilla->columnWidth(i);
                    for (int r = desde; r <= hasta; ++r)
                        ancho = std::max(ancho, anchoTexto(index(r, i).data().toString()));
                    if (ancho > grilla->columnWidth(i)) grilla->setColumnWidth(i, ancho);
                }
            });
}

void ModeloConjunto::seguirFilaActual(QAbstractItemView* vista) {
    connect(vista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                // The equality checks on both sides keep the two connections from sending each
                // change back to where it came from.
                if (actual.isValid() && actual.row() != conjunto_.filaActual()) conjunto_.irA(actual.row());
            });
    connect(&conjunto_, &ConjuntoDatos::filaActualCambiada, vista, [this, vista](int fila) {
        // Rows the model does not have yet are ignored. The view's current column is kept, or
        // column 0 when there is none.
        if (fila < 0 || fila >= rowCount() || vista->currentIndex().row() == fila) return;
        vista->setCurrentIndex(index(fila, qMax(vista->currentIndex().column(), 0)));
    });
}
