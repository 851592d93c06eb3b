/*
 * Implements a data set that fetches rows on demand through a Sentencia cursor in the read
 * transaction. It keeps them in filas_, with actual_ as the index of the current row. abrir
 * creates the cursor and fetches one row, and irA fetches up to the row it is asked for. Writing
 * goes agregar or editar, then asignar, then publicar: buffer_ is indexed by position in
 * tabla_.columnas, each assigned value is normalized to its column's type, and publicar runs the
 * insert or update in the write transaction. The saved row is mapped back to the select's column
 * order. Calculated columns follow the server columns and are filled by calcular_.
 */
#include "ConjuntoDatos.h"

#include "Escritura.h"
#include "MarcaTiempo.h"
#include "Sentencia.h"
#include "Transaccion.h"
#include "common/Dinero.h"

#include <QDateTime>
#include <exception>

ConjuntoDatos::ConjuntoDatos(QString nombre, const Tabla& tabla, Transaccion& lee, Transaccion& graba,
                             QObject* parent)
    : QObject(parent), nombre_(std::move(nombre)), tabla_(tabla), lee_(lee), graba_(graba),
      select_(tabla.sqlSelect()) {}

ConjuntoDatos::~ConjuntoDatos() = default;

void ConjuntoDatos::setCalculadas(QStringList nombres,
                                  std::function<void(const ConjuntoDatos&, Fila&)> calcular) {
    // Names are upper-cased because indiceColumna upper-cases every lookup.
    calculadas_ = std::move(nombres);
    for (auto& n : calculadas_)
        n = n.toUpper();
    calcular_ = std::move(calcular);
}

void ConjuntoDatos::setSelect(const QString& sql) {
    select_ = sql;
    // The old parameters belonged to the replaced select, so they are dropped.
    parametros_.clear();
}

void ConjuntoDatos::setParametro(const QString& nombre, const QVariant& valor) {
    parametros_[nombre.toUpper()] = valor;
}

void ConjuntoDatos::abrir() {
    // Opening an open data set does nothing; reabrir closes it first.
    if (activo()) return;
    auto cursor = std::make_unique<Sentencia>(lee_, select_);
    cursor->abrirCursor(parametros_);
    // cursor_ is set only after abrirCursor succeeds, so a failing open leaves the data set
    // closed.
    cursor_ = std::move(cursor);
    agotado_ = false;
    columnasServidor_ = cursor_->columnas();
    // Calculated columns come after the server ones: with three server columns and one calculated
    // column, the calculated one is at index 3.
    columnas_ = columnasServidor_ + calculadas_;
    filas_.clear();
    estado_ = Estado::Navegando;
    // The first row's calculated columns may fail to convert: the data set is
    // open all the same, with that row, before the error goes on.
    std::exception_ptr fallo;
    try {
        // Only one row is fetched at open; the rest come through leerMas.
        leerMas(1);
    } catch (...) {
        fallo = std::current_exception();
    }
    actual_ = filas_.empty() ? -1 : 0;
    emit abierto();
    emit filaActualCambiada(actual_);
    if (fallo) std::rethrow_exception(fallo);
}

void ConjuntoDatos::cerrar() {
    if (!activo()) return;
    buffer_.clear();
    asignada_.clear();
    filas_.clear();
    actual_ = -1;
    estado_ = Estado::Cerrado;
    agotado_ = true;
    // The cursor is taken out before cerrado is emitted, so its slots see a closed data set; it is
    // closed afterwards and destroyed at the end of the scope.
    auto cursor = std::move(cursor_);
    emit cerrado();
    if (cursor) cursor->cerrarCursor();
}

bool ConjuntoDatos::todoLeido() const {
    return agotado_;
}

int ConjuntoDatos::leerMas(int cuantas) {
    // A closed or exhausted data set fetches nothing and returns 0.
    if (!cursor_ || agotado_) return 0;
    const int antes = filasLeidas();
    Fila fila;
    // A row whose calculated columns fail is kept (the cursor has moved past
    // it); the first such error is raised once the rows are stored and announced.
    std::exception_ptr fallo;
    for (int i = 0; i < cuantas; ++i) {
        if (!cursor_->siguiente(fila)) {
            agotado_ = true;
            break;
        }
        if (!calculadas_.isEmpty()) {
            // The row grows to the server and calculated column count, and the calculated cells
            // stay null unless calcular_ fills them.
            fila.resize(size_t(columnas_.size()));
            if (calcular_) {
                try {
                    calcular_(*this, fila);
                } catch (...) {
                    if (!fallo) fallo = std::current_exception();
                }
            }
        }
        filas_.push_back(std::move(fila));
        // The moved-from row is replaced with a fresh empty one before the next fetch fills it.
        fila = Fila();
    }
    const int llegaron = filasLeidas() - antes;
    // For example, with 5 rows held and 3 arriving, the signal is filasNuevas(5, 7).
    if (llegaron > 0) emit filasNuevas(antes, filasLeidas() - 1);
    if (fallo) std::rethrow_exception(fallo);
    return llegaron;
}

void ConjuntoDatos::asegurarFila(int fila) {
    // For example, with 10 rows read, asking for row 12 fetches 3 more, for rows 10, 11 and 12.
    if (fila >= filasLeidas()) leerMas(fila - filasLeidas() + 1);
}

bool ConjuntoDatos::vacio() const {
    return filas_.empty();
}
bool ConjuntoDatos::fin() const {
    return actual_ < 0 || actual_ >= filasLeidas();
}

void ConjuntoDatos::primero() {
    irA(0);
}

void ConjuntoDatos::siguiente() {
    irA(actual_ + 1);
}

void ConjuntoDatos::irA(int fila) {
    if (!activo()) return;
    // A pending append or edit is discarded without a post.
    if (estado_ == Estado::Agregando || estado_ == Estado::Editando) cancelar();
    asegurarFila(fila);
    // A negative index becomes 0. An index beyond the rows the cursor could give becomes
    // filasLeidas(), past the end: with 4 rows, irA(9) gives 4, so fin() is true.
    actual_ = fila < filasLeidas() ? qMax(fila, 0) : filasLeidas();
    if (filas_.empty()) actual_ = -1;
    emit filaActualCambiada(actual_);
}

int ConjuntoDatos::indiceColumna(const QString& columna) const {
    return int(columnas_.indexOf(columna.toUpper()));
}

QVariant ConjuntoDatos::valor(const QString& columna) const {
    // While writing, table columns are read from buffer_; any other column, such as a calculated
    // or select-only one, falls back to the current row.
    if (estado_ == Estado::Agregando || estado_ == Estado::Editando) {
        const qsizetype i = tabla_.columnas.indexOf(columna.toUpper());
        if (i >= 0) return buffer_[size_t(i)];
    }
    const int i = indiceColumna(columna);
    if (i < 0) throw ErrorBaseDatos(QStringLiteral("%1: la columna %2 no existe").arg(nombre_, columna));
    // An unknown column still throws here, but a known one past the end or on a closed data set
    // gives null.
    if (fin()) return {};
    return filas_[size_t(actual_)][size_t(i)];
}

QVariant ConjuntoDatos::valorEn(int fila, int columna) const {
    // An out-of-range cell gives null and triggers no fetch.
    if (fila < 0 || fila >= filasLeidas() || columna < 0 || columna >= columnas_.size()) return {};
    return filas_[size_t(fila)][size_t(columna)];
}

void ConjuntoDatos::leerMetadatosTabla() {
    // The metadata is read once and cached; asignar indexes it by position in tabla_.columnas.
    if (!metaTabla_.empty()) return;
    Sentencia s(lee_, tabla_.sqlSelect());
    metaTabla_ = s.metadatosSalida();
}

QVariant ConjuntoDatos::normalizar(const ColumnaTabla& c, const QVariant& v) const {
    // NULL stays NULL whatever the column type.
    if (v.isNull()) return {};
    const bool esDinero = v.userType() == qMetaTypeId<Dinero>();
    switch (c.tipo) {
    case TipoColumna::Texto:
    case TipoColumna::TextoFijo: {
        QString t = esDinero ? v.value<Dinero>().textoPlano() : v.toString();
        if (t.isEmpty()) return {};
        // For example, a 15-character text for a 10-character column keeps its first 10
        // characters.
        if (c.longitud > 0 && t.size() > c.longitud) t.truncate(c.longitud);
        return t;
    }
    case TipoColumna::Blob: {
        const QString t = v.toString();
        if (t.isEmpty()) return {};
        return t;
    }
    case TipoColumna::Decimal: {
        Dinero d;
        if (esDinero)
            d = v.value<Dinero>();
        else if (v.userType() == QMetaType::QString) {
            // A blank string is NULL; an unparsable one throws ErrorConversion, and asignar then
            // leaves the buffer unchanged.
            if (v.toString().trimmed().isEmpty()) return {};
            const auto leido = Dinero::leer(v.toString());
            if (!leido)
                throw ErrorConversion(
                    QStringLiteral("'%1' no es un importe válido para %2").arg(v.toString(), c.nombre),
                    v.toString());
            d = *leido;
        } else {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            if (!ok)
                throw ErrorConversion(QStringLiteral("Valor no válido para %1").arg(c.nombre), v.toString());
            // Other values are read as a whole number of colones: 5 becomes 5 colones.
            d = Dinero::desdeColones(n);
        }
        // The column keeps c.escala decimals (two for money).
        if (c.escala == 2) d = d.redondeadoACentimos();
        return QVariant::fromValue(d);
    }
    case TipoColumna::Entero: {
        if (esDinero) {
            const Dinero d = v.value<Dinero>();
            // A fractional amount is refused for an integer column rather than cut.
            if (!d.esEntero())
                throw ErrorConversion(QStringLiteral("%1 no admite decimales").arg(c.nombre), d.textoPlano());
            return qlonglong(d.colones());
        }
        bool ok = false;
        const qlonglong n =
            v.userType() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok) {
            // A blank string is NULL; any other unreadable value is an error.
            if (v.userType() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
            throw ErrorConversion(
                QStringLiteral("'%1' no es un número entero válido para %2").arg(v.toString(), c.nombre),
                v.toString());
        }
        return n;
    }
    case TipoColumna::FechaHora: {
        // Kept as MarcaTiempo, as read, so a key written back is the key read.
        if (v.userType() == qMetaTypeId<MarcaTiempo>()) return v;
        const MarcaTiempo m = v.userType() == QMetaType::QDate ? MarcaTiempo(v.toDate(), 0)
                                                               : MarcaTiempo::desde(v.toDateTime());
        // A value that yields a null timestamp is refused.
        if (m.esNula())
            throw ErrorConversion(
                QStringLiteral("'%1' no es una fecha y hora válida para %2").arg(v.toString(), c.nombre),
                v.toString());
        return QVariant::fromValue(m);
    }
    case TipoColumna::Fecha:
        // Dates and times use QVariant's own conversion, which raises no error.
        return v.toDate();
    case TipoColumna::Hora:
        return v.toTime();
    case TipoColumna::Otro:
        return v;
    }
    return v;
}

void ConjuntoDatos::agregar() {
    if (!tabla_.escribible) throw ErrorBaseDatos(QStringLiteral("%1 es de solo lectura").arg(nombre_));
    // The read transaction must be running because the table metadata is read through it.
    if (!lee_.activa())
        throw ErrorBaseDatos(QStringLiteral("La transacción %1 no está activa").arg(lee_.nombre()));
    leerMetadatosTabla();
    // The row starts empty; what is not assigned gets its default from the
    // server when posted.
    buffer_.assign(metaTabla_.size(), QVariant());
    asignada_.assign(metaTabla_.size(), false);
    cortados_.clear();
    // An append has no original key to pass.
    claveOriginal_.clear();
    estado_ = Estado::Agregando;
}

void ConjuntoDatos::editar() {
    if (!tabla_.escribible) throw ErrorBaseDatos(QStringLiteral("%1 es de solo lectura").arg(nombre_));
    // Editing needs a current row.
    if (fin())
        throw ErrorBaseDatos(QStringLiteral("%1 no tiene una fila actual para modificar").arg(nombre_));
    leerMetadatosTabla();
    buffer_.assign(metaTabla_.size(), QVariant());
    asignada_.assign(metaTabla_.size(), false);
    cortados_.clear();
    const Fila& fila = filas_[size_t(actual_)];
    // Table columns are copied by name from the current row. Those the select does not bring stay
    // null and are not marked assigned.
    for (qsizetype i = 0; i < tabla_.columnas.size(); ++i) {
        const qsizetype j = columnasServidor_.indexOf(tabla_.columnas[i]);
        if (j >= 0) buffer_[size_t(i)] = fila[size_t(j)];
    }
    claveOriginal_.clear();
    for (const auto& k : tabla_.clave) {
        const qsizetype j = columnasServidor_.indexOf(k);
        if (j < 0)
            throw ErrorBaseDatos(
                QStringLiteral("%1: la consulta no trae la columna clave %2").arg(nombre_, k));
        // Each key is kept as read under OLD_<name>; publicar starts its parameters from these, so
        // the key stays available after its columns are reassigned.
        claveOriginal_[QStringLiteral("OLD_") + k] = fila[size_t(j)];
    }
    estado_ = Estado::Editando;
}

void ConjuntoDatos::asignar(const QString& columna, const QVariant& valor) {
    if (estado_ != Estado::Agregando && estado_ != Estado::Editando)
        throw ErrorBaseDatos(QStringLiteral("%1 no está en modo de edición").arg(nombre_));
    const qsizetype i = tabla_.columnas.indexOf(columna.toUpper());
    if (i < 0) throw ErrorBaseDatos(QStringLiteral("%1: la columna %2 no existe").arg(nombre_, columna));
    const ColumnaTabla& c = metaTabla_[size_t(i)];
    // The value is normalized first, so a conversion error leaves both the cell and its assigned
    // flag unchanged.
    buffer_[size_t(i)] = normalizar(c, valor);
    asignada_[size_t(i)] = true;
    // A cut is recorded only for a QString input; an amount turned into text and cut is not
    // listed.
    if ((c.tipo == TipoColumna::Texto || c.tipo == TipoColumna::TextoFijo) && c.longitud > 0 &&
        valor.userType() == QMetaType::QString && valor.toString().size() > c.longitud)
        cortados_ << c.nombre + QStringLiteral(": ") + valor.toString();
}

void ConjuntoDatos::cancelar() {
    if (estado_ != Estado::Agregando && estado_ != Estado::Editando) return;
    buffer_.clear();
    asignada_.clear();
    // An append begun on a closed data set returns to Cerrado; otherwise the data set goes back to
    // browsing.
    estado_ = cursor_ || !filas_.empty() || !agotado_ ? Estado::Navegando : Estado::Cerrado;
}

void ConjuntoDatos::publicar() {
    if (estado_ != Estado::Agregando && estado_ != Estado::Editando)
        throw ErrorBaseDatos(QStringLiteral("%1 no está en modo de edición").arg(nombre_));
    const bool agregando = estado_ == Estado::Agregando;
    QVariantHash valores = claveOriginal_;
    QStringList asignadas;
    for (qsizetype i = 0; i < tabla_.columnas.size(); ++i) {
        valores[tabla_.columnas[i]] = buffer_[size_t(i)];
        // Only assigned columns are named for an insert, so the server fills the rest.
        if (asignada_[size_t(i)]) asignadas << tabla_.columnas[i];
    }

    // What the row holds after the post, by table column: for an append the
    // server's own values (defaults and triggers applied), for an edit the buffer.
    std::vector<QVariant> guardada = buffer_;
    {
        // Nothing of a failed post may stay pending in the write transaction.
        Escritura escritura(graba_);
        Sentencia s(graba_, agregando ? tabla_.sqlInsert(asignadas) : tabla_.sqlUpdate());
        const qint64 tocadas = s.ejecutar(valores);
        // An update that touched no row means the row was deleted, or its key changed, since it
        // was read.
        if (!agregando && tocadas == 0)
            throw ErrorBaseDatos(
                QStringLiteral("%1: la fila que se modificaba ya no existe en la base de datos")
                    .arg(nombre_));
        // For an append, the row the statement returned replaces the buffer.
        if (agregando) guardada = s.filaDevuelta();
        // Any throw above leaves this block without confirmar.
        escritura.confirmar();
    }

    // The posted row stays current, as the operations that wrote it expect.
    Fila fila(size_t(columnas_.size()));
    for (qsizetype i = 0; i < tabla_.columnas.size(); ++i) {
        const qsizetype j = columnasServidor_.indexOf(tabla_.columnas[i]);
        if (j >= 0) fila[size_t(j)] = guardada[size_t(i)];
    }
    // The row is committed: a display column that does not compute is no
    // failure of the post (its cell stays empty; a fetch shows the error).
    if (!calculadas_.isEmpty() && calcular_) {
        try {
            // Calculated columns are recomputed from the saved values.
            calcular_(*this, fila);
        } catch (const ErrorConversion&) {
        }
    }
    buffer_.clear();
    asignada_.clear();
    estado_ = Estado::Navegando;
    if (agregando) {
        // The new row goes after the rows fetched so far, even if the cursor has more, and becomes
        // the current row.
        filas_.push_back(std::move(fila));
        actual_ = filasLeidas() - 1;
        emit filasNuevas(actual_, actual_);
    } else {
        filas_[size_t(actual_)] = std::move(fila);
    }
    emit filaModificada(actual_);
    emit filaActualCambiada(actual_);
    // The follow-up action runs only after the row is stored and every signal has been sent.
    if (despues_) {
        try {
            despues_(*this);
        } catch (const ErrorConversion&) {
            // Same as above: the refreshed rows are there, a display column is not.
        }
    }
}
