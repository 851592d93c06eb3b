/*
 * Prepares one SQL statement on a transaction, binds its named parameters and reads rows. The
 * constructor rewrites ":NAME" markers to "?", recording the names in order. It prepares the
 * statement in Win-1252 and caches each output column's description and message layout. For every
 * run, construirEntrada builds an input message from a QVariantHash, setting each parameter's type
 * from its value. ejecutar runs a statement without a cursor, and filaDevuelta then reads whatever
 * it left in the output buffer. abrirCursor and siguiente step through a result set, and
 * leerColumna maps each server type to a QVariant.
 */
#include "Sentencia.h"

#include "Conexion.h"
#include "MarcaTiempo.h"
#include "Transaccion.h"
#include "common/Dinero.h"
#include "common/Texto1252.h"

#include <QDateTime>
#include <cstring>

using namespace Firebird;

namespace {

// A parameter name may use letters, digits, '_' and '$'.
bool caracterDeNombre(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A negative scale marks an exact decimal stored as an integer; SQL_INT64 with scale -2 becomes
// Decimal, with scale 0 Entero.
TipoColumna tipoDe(unsigned tipo, int escala) {
    switch (tipo) {
    case SQL_TEXT:
        return TipoColumna::TextoFijo;
    case SQL_VARYING:
        return TipoColumna::Texto;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return escala < 0 ? TipoColumna::Decimal : TipoColumna::Entero;
    case SQL_TIMESTAMP:
        return TipoColumna::FechaHora;
    case SQL_TYPE_DATE:
        return TipoColumna::Fecha;
    case SQL_TYPE_TIME:
        return TipoColumna::Hora;
    case SQL_BLOB:
        return TipoColumna::Blob;
    default:
        return TipoColumna::Otro;
    }
}

// Ten to the n by repeated multiplication; n of zero or less gives 1.
std::int64_t potencia10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A scaled integer from the server as money with four decimals.
Dinero dineroDe(std::int64_t v, int escala) {
    // With a scale of -4 or above the value is widened to four decimals: scale -2, v 12345
    // (123.45) becomes 1,234,500 units.
    if (escala >= -4) return Dinero::desdeUnidades(v * potencia10(4 + escala));
    // Finer scales are divided down and rounded half away from zero; C++ division truncates, so r
    // takes v's sign. Scale -6, v 1,234,567: d 100, q 12345, r 67, rounded to 12346; v -1,234,550:
    // r -50, so q becomes -12346.
    const std::int64_t d = potencia10(-escala - 4);
    std::int64_t q = v / d;
    const std::int64_t r = v % d;
    if (2 * r >= d)
        ++q;
    else if (2 * r <= -d)
        --q;
    return Dinero::desdeUnidades(q);
}

// A whole number from the message; with a scale it is a decimal, read as money.
template <class T> QVariant entero(const unsigned char* dato, int escala) {
    T v;
    // memcpy reads the value whatever the alignment of its offset in the message.
    std::memcpy(&v, dato, sizeof v);
    return escala < 0 ? QVariant::fromValue(dineroDe(v, escala)) : QVariant(qlonglong(v));
}

QDate fechaDe(ISC_DATE d) {
    unsigned a = 0, m = 0, dia = 0;
    fb::util()->decodeDate(d, &a, &m, &dia);
    return QDate(int(a), int(m), int(dia));
}

QTime horaDe(ISC_TIME t) {
    unsigned h = 0, mi = 0, s = 0, fr = 0;
    fb::util()->decodeTime(t, &h, &mi, &s, &fr);
    // The server's ten-thousandths are cut to milliseconds, dropping the last digit.
    return QTime(int(h), int(mi), int(s), int(fr / 10));
}

} // namespace

QString Sentencia::convertirParametros(const QString& sql, QStringList* nombres) {
    QString salida;
    salida.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fin = sql.indexOf(c, i + 1);
            const qsizetype hasta = fin < 0 ? sql.size() : fin + 1;
            salida += sql.mid(i, hasta - i);
            i = hasta;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            // A line comment stops before its newline, which the plain-character branch then
            // copies.
            const qsizetype fin = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype hasta = fin < 0 ? sql.size() : fin;
            salida += sql.mid(i, hasta - i);
            i = hasta;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fin = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype hasta = fin < 0 ? sql.size() : fin + 2;
            salida += sql.mid(i, hasta - i);
            i = hasta;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && caracterDeNombre(sql[i + 1]) &&
                   !(i > 0 && sql[i - 1] == QLatin1Char(':'))) {
            qsizetype fin = i + 1;
            while (fin < sql.size() && caracterDeNombre(sql[fin]))
                ++fin;
            // Names are stored upper-case, so the hash given to construirEntrada must use
            // upper-case keys for them to be found.
            nombres->append(sql.mid(i + 1, fin - i - 1).toUpper());
            salida += QLatin1Char('?');
            i = fin;
        } else {
            salida += c;
            ++i;
        }
    }
    return salida;
}

Sentencia::Sentencia(Transaccion& transaccion, const QString& sql) : transaccion_(transaccion) {
    // Conversions are registered before any MarcaTiempo can leave this class in a QVariant.
    MarcaTiempo::registrarConversiones();
    // A statement is prepared only on a running transaction; nothing here starts one.
    if (!transaccion.activa())
        throw ErrorBaseDatos(QStringLiteral("La transacción %1 no está activa").arg(transaccion.nombre()));
    const QByteArray texto = aWin1252(convertirParametros(sql, &nombresParametros_));
    fb::llamar([&](ThrowStatusWrapper* st) {
        // The 3 is prepare's SQL dialect argument; metadata is fetched along with the prepare.
        stmt_.reset(transaccion.conexion().attachment()->prepare(
            st, transaccion.handle(), 0, texto.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        esSelect_ = stmt_->getType(st) == isc_info_sql_stmt_select ||
                    stmt_->getType(st) == isc_info_sql_stmt_select_for_upd;
        metaEntrada_.reset(stmt_->getInputMetadata(st));
        metaSalida_.reset(stmt_->getOutputMetadata(st));
        const unsigned n = metaSalida_->getCount(st);
        for (unsigned i = 0; i < n; ++i) {
            ColumnaTabla c;
            // Column names are trimmed and upper-cased, matching how parameter names are kept.
            c.nombre = QString::fromLatin1(metaSalida_->getAlias(st, i)).trimmed().toUpper();
            const int escala = metaSalida_->getScale(st, i);
            const unsigned tipo = metaSalida_->getType(st, i);
            c.tipo = tipoDe(tipo, escala);
            // ColumnaTabla keeps the number of decimals as a positive count, while Campo keeps the
            // server's negative scale for reading.
            c.escala = -escala;
            if (tipo == SQL_TEXT || tipo == SQL_VARYING) c.longitud = int(metaSalida_->getLength(st, i));
            columnas_.append(c.nombre);
            salida_.push_back(c);
            campos_.push_back({tipo, metaSalida_->getSubType(st, i), metaSalida_->getLength(st, i),
                               metaSalida_->getOffset(st, i), metaSalida_->getNullOffset(st, i), escala});
        }
        // One output buffer sized for a whole row is reused by every fetch and execute; each read
        // builds new QVariants from it.
        bufferSalida_.dimensionar(metaSalida_->getMessageLength(st));
    });
}

Sentencia::~Sentencia() {
    // Errors from closing the cursor are swallowed so the destructor does not throw.
    try {
        cerrarCursor();
    } catch (...) {
    }
}

struct Sentencia::Entrada {
    fb::Ptr<IMessageMetadata> meta;
    fb::Mensaje buffer;
};

// Returns an empty Entrada when the statement has no parameters, and its callers then fall back to
// the prepared input metadata. Otherwise each position takes the value stored under the name
// recorded at that position. A missing name throws before anything is sent. A builder copied from
// the prepared metadata is retyped to fit each non-null value, and the server then converts to the
// column's type.
Sentencia::Entrada Sentencia::construirEntrada(const QVariantHash& parametros) {
    Entrada e;
    fb::llamar([&](ThrowStatusWrapper* st) {
        const unsigned n = metaEntrada_->getCount(st);
        if (n == 0) return;
        fb::Ptr<IMetadataBuilder> b(metaEntrada_->getBuilder(st));
        std::vector<QVariant> valores(n);
        for (unsigned i = 0; i < n; ++i) {
            const QString& nombre = nombresParametros_.value(int(i));
            const auto it = parametros.constFind(nombre);
            if (it == parametros.constEnd())
                throw ErrorBaseDatos(QStringLiteral("Falta el valor del parámetro :%1").arg(nombre));
            QVariant v = *it;
            valores[i] = v;
            // A NULL keeps the described type; only its null indicator is set below.
            if (v.isNull()) continue; // keep the described type, send NULL
            const unsigned descrito = metaEntrada_->getType(st, i);
            // Money goes as a 64-bit integer with scale -4, the same four-decimal units Dinero
            // holds.
            if (v.userType() == qMetaTypeId<Dinero>()) {
                b->setType(st, i, SQL_INT64);
                b->setLength(st, i, sizeof(std::int64_t));
                b->setScale(st, i, -4);
            } else if (v.userType() == QMetaType::QDateTime || v.userType() == qMetaTypeId<MarcaTiempo>()) {
                b->setType(st, i, SQL_TIMESTAMP);
                b->setLength(st, i, sizeof(ISC_TIMESTAMP));
            } else if (v.userType() == QMetaType::QDate) {
                b->setType(st, i, SQL_TYPE_DATE);
                b->setLength(st, i, sizeof(ISC_DATE));
            } else if (v.userType() == QMetaType::QTime) {
                b->setType(st, i, SQL_TYPE_TIME);
                b->setLength(st, i, sizeof(ISC_TIME));
            } else if (v.userType() == QMetaType::Int || v.userType() == QMetaType::LongLong ||
                       v.userType() == QMetaType::UInt || v.userType() == QMetaType::Short ||
                       v.userType() == QMetaType::Bool) {
                b->setType(st, i, SQL_INT64);
                b->setLength(st, i, sizeof(std::int64_t));
                b->setScale(st, i, 0);
            } else if (descrito == SQL_BLOB) {
                // Text for a blob is written into a new blob below.
            } else {
                // Any other value is sent as variable text, with a length counted in the same
                // encoded bytes that are written later and the described parameter's character
                // set.
                const QByteArray bytes = aWin1252(v.toString());
                b->setType(st, i, SQL_VARYING);
                b->setLength(st, i, unsigned(qMax<qsizetype>(bytes.size(), 1)));
                b->setCharSet(st, i, metaEntrada_->getCharSet(st, i));
            }
        }
        // Offsets and the message length exist only once every type is set, so the buffer is
        // filled in a second pass.
        e.meta.reset(b->getMetadata(st));
        e.buffer.dimensionar(e.meta->getMessageLength(st));
        unsigned char* buf = e.buffer.bytes();
        for (unsigned i = 0; i < n; ++i) {
            // Each field has a short null indicator: -1 for NULL, 0 for a value.
            auto* nulo = reinterpret_cast<short*>(buf + e.meta->getNullOffset(st, i));
            unsigned char* dato = buf + e.meta->getOffset(st, i);
            const QVariant& v = valores[i];
            if (v.isNull()) {
                *nulo = -1;
                continue;
            }
            *nulo = 0;
            switch (e.meta->getType(st, i)) {
            case SQL_INT64: {
                const std::int64_t x =
                    v.userType() == qMetaTypeId<Dinero>() ? v.value<Dinero>().unidades() : v.toLongLong();
                std::memcpy(dato, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                // A MarcaTiempo goes back exactly as it was read; a QDateTime
                // carries milliseconds only.
                const MarcaTiempo m = v.userType() == qMetaTypeId<MarcaTiempo>()
                                          ? v.value<MarcaTiempo>()
                                          : MarcaTiempo::desde(v.toDateTime());
                // An invalid QDateTime or a null MarcaTiempo cannot be encoded and raises
                // ErrorConversion naming the parameter.
                if (m.esNula())
                    throw ErrorConversion(QStringLiteral("'%1' no es una fecha y hora válida para el "
                                                         "parámetro :%2")
                                              .arg(v.toString(), nombresParametros_.value(int(i))),
                                          v.toString());
                ISC_TIMESTAMP ts;
                ts.timestamp_date = fb::util()->encodeDate(
                    unsigned(m.fecha().year()), unsigned(m.fecha().month()), unsigned(m.fecha().day()));
                // The fraction is copied as is, so 10:00:00.1234 goes back as 10:00:00.1234.
                ts.timestamp_time = ISC_TIME(m.fraccion());
                std::memcpy(dato, &ts, sizeof ts);
                break;
            }
            case SQL_TYPE_DATE: {
                const QDate d = v.toDate();
                const ISC_DATE x =
                    fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                std::memcpy(dato, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime t = v.toTime();
                const ISC_TIME x = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                          unsigned(t.second()), unsigned(t.msec()) * 10);
                std::memcpy(dato, &x, sizeof x);
                break;
            }
            case SQL_VARYING: {
                const QByteArray bytes = aWin1252(v.toString());
                // Variable text is a two-byte length followed by the bytes.
                const auto largo = static_cast<unsigned short>(bytes.size());
                std::memcpy(dato, &largo, sizeof largo);
                std::memcpy(dato + sizeof largo, bytes.constData(), size_t(bytes.size()));
                break;
            }
            case SQL_BLOB: {
                const QByteArray bytes =
                    v.userType() == QMetaType::QByteArray ? v.toByteArray() : aWin1252(v.toString());
                ISC_QUAD id;
                fb::Ptr<IBlob> blob(transaccion_.conexion().attachment()->createBlob(
                    st, transaccion_.handle(), &id, 0, nullptr));
                // Written in 32,768-byte segments: 70,000 bytes go as 32,768, 32,768 and 4,464;
                // the new blob's id fills the field.
                for (qsizetype p = 0; p < bytes.size(); p += 32768) {
                    const auto trozo = unsigned(qMin<qsizetype>(32768, bytes.size() - p));
                    blob->putSegment(st, trozo, bytes.constData() + p);
                }
                blob->close(st);
                // release() drops ownership without calling Release, because a successful close()
                // has already freed the interface.
                blob.release(); // close() released it
                std::memcpy(dato, &id, sizeof id);
                break;
            }
            default: {
                // Described type kept (a value whose type we don't know): send as text.
                throw ErrorBaseDatos(QStringLiteral("Tipo de valor no admitido para el parámetro :%1")
                                         .arg(nombresParametros_.value(int(i))));
            }
            }
        }
    });
    return e;
}

qint64 Sentencia::ejecutar(const QVariantHash& parametros) {
    // An open cursor is closed first, so a statement does not run while its previous result is
    // still being read.
    cerrarCursor();
    Entrada e = construirEntrada(parametros);
    return fb::llamar([&](ThrowStatusWrapper* st) {
        // Output metadata and the buffer are passed, so a statement returning a single row, such
        // as an INSERT ... RETURNING, leaves it for filaDevuelta; the result is the count of
        // affected records.
        stmt_->execute(st, transaccion_.handle(), e.meta ? e.meta.get() : metaEntrada_.get(),
                       e.buffer.bytes(), metaSalida_.get(), bufferSalida_.bytes());
        return qint64(stmt_->getAffectedRecords(st));
    });
}

// Reads every column from what the last ejecutar left in the output buffer.
std::vector<QVariant> Sentencia::filaDevuelta() {
    std::vector<QVariant> fila(salida_.size());
    for (unsigned i = 0; i < salida_.size(); ++i)
        fila[i] = leerColumna(i, bufferSalida_.bytes());
    return fila;
}

void Sentencia::abrirCursor(const QVariantHash& parametros) {
    cerrarCursor();
    Entrada e = construirEntrada(parametros);
    fb::llamar([&](ThrowStatusWrapper* st) {
        cursor_.reset(stmt_->openCursor(st, transaccion_.handle(), e.meta ? e.meta.get() : metaEntrada_.get(),
                                        e.buffer.bytes(), metaSalida_.get(), 0));
    });
}

// Returns false when no cursor is open; on reaching the end it closes the cursor, so later calls
// return false too.
bool Sentencia::siguiente(std::vector<QVariant>& fila) {
    if (!cursor_) return false;
    const bool hay = fb::llamar([&](ThrowStatusWrapper* st) {
        return cursor_->fetchNext(st, bufferSalida_.bytes()) == IStatus::RESULT_OK;
    });
    if (!hay) {
        cerrarCursor();
        return false;
    }
    // The caller's vector is reused, resized to the column count.
    fila.resize(salida_.size());
    for (unsigned i = 0; i < salida_.size(); ++i)
        fila[i] = leerColumna(i, bufferSalida_.bytes());
    return true;
}

// The pointer is released before close because a successful close frees the interface; if close
// fails it is released explicitly and the error rethrown. Either way cursor_ is left empty.
void Sentencia::cerrarCursor() {
    if (!cursor_) return;
    IResultSet* c = cursor_.release();
    try {
        fb::llamar([&](ThrowStatusWrapper* st) { c->close(st); }); // close releases on success
    } catch (...) {
        c->release();
        throw;
    }
}

QVariant Sentencia::leerColumna(unsigned i, const unsigned char* buffer) {
    const Campo& c = campos_[i];
    // A non-zero null indicator means NULL, returned as a null QVariant.
    if (*reinterpret_cast<const short*>(buffer + c.desplazamientoNulo)) return {};
    const unsigned char* dato = buffer + c.desplazamiento;
    const int escala = c.escala;
    switch (c.tipo) {
    case SQL_TEXT: {
        // Fixed-length text: trailing blanks are padding, not data.
        QByteArray b(reinterpret_cast<const char*>(dato), qsizetype(c.largo));
        // "ABC  " in a CHAR(5) column reads as "ABC".
        while (b.endsWith(' '))
            b.chop(1);
        return desdeWin1252(b);
    }
    case SQL_VARYING: {
        unsigned short largo;
        std::memcpy(&largo, dato, sizeof largo);
        return desdeWin1252(QByteArrayView(reinterpret_cast<const char*>(dato + sizeof largo), largo));
    }
    case SQL_SHORT:
        return entero<std::int16_t>(dato, escala);
    case SQL_LONG:
        return entero<std::int32_t>(dato, escala);
    case SQL_INT64:
        return entero<std::int64_t>(dato, escala);
    // Floating-point columns come out as double, not as money.
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, dato, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE: {
        double v;
        std::memcpy(&v, dato, sizeof v);
        return v;
    }
    case SQL_BOOLEAN:
        return bool(*dato);
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, dato, sizeof ts);
        // The full ten-thousandths fraction is kept in MarcaTiempo, so the value can be written
        // back unchanged.
        return QVariant::fromValue(MarcaTiempo(fechaDe(ts.timestamp_date), ts.timestamp_time));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, dato, sizeof d);
        return fechaDe(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, dato, sizeof t);
        return horaDe(t);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, dato, sizeof id);
        const QByteArray contenido = fb::llamar([&](ThrowStatusWrapper* st) {
            fb::Ptr<IBlob> blob(
                transaccion_.conexion().attachment()->openBlob(st, transaccion_.handle(), &id, 0, nullptr));
            QByteArray leido;
            char trozo[16384];
            for (;;) {
                unsigned leidos = 0;
                // RESULT_SEGMENT means the chunk filled before the segment ended; both it and
                // RESULT_OK append, and any other result (end of blob) stops the loop.
                const int r = blob->getSegment(st, sizeof trozo, trozo, &leidos);
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    leido.append(trozo, leidos);
                else
                    break;
            }
            blob->close(st);
            blob.release(); // close() released it
            return leido;
        });
        // Subtype 1 is a text blob, decoded from Win-1252; other blobs come back as raw bytes.
        if (c.subtipo == 1) return desdeWin1252(contenido);
        return contenido;
    }
    default:
        // Types not listed read as a null QVariant, just as NULL does.
        return {};
    }
}
