/*
 * Derives the display columns of the bill journal from each row's stored codes and amounts. Four
 * functions each convert one value: a service code, a key type, a billing month and a transaction
 * kind to display text, and an amount to money. `instalar` registers one callback on the data set
 * that, for every row, finds the five source and five target columns by name and fills each target
 * from its source. The positions are cached in a `Posiciones` shared by every call of that
 * callback and are looked up again only when the column list differs.
 */
#include "ColumnasServicios.h"

#include "common/Codigos.h"

#include "common/Dinero.h"
#include "common/Errores.h"
#include "data/ConjuntoDatos.h"
#include "print/TicketServicio.h"

#include <QStringList>
#include <array>
#include <exception>
#include <memory>

// Every comparison is exact: the journal keeps what the network and the
// operations wrote, codes and names alike.
QString ColumnasServicios::TipoServicio(const QVariant& codServicio) {
    // A null or missing code converts to an empty string, which matches no case and falls to the
    // empty result.
    const QString c = codServicio.toString();
    if (c == QLatin1String("25")) return QStringLiteral("ICE Telefonía");
    if (c == QLatin1String("21")) return QStringLiteral("Agua");
    if (c == QLatin1String("27")) return QStringLiteral("ICE Electricidad");
    if (c == QLatin1String("23")) return QStringLiteral("JASEC");
    return QLatin1String("");
}

QString ColumnasServicios::TipoLlave(const QVariant& tipoLlave) {
    // `tipoLlaveGuardado` is given the stored text and returns a pointer; null means the text is
    // unknown, which gives an empty result.
    const Codigos::TipoLlave* t = Codigos::tipoLlaveGuardado(tipoLlave.toString());
    return t ? QString::fromUtf8(t->pantalla) : QLatin1String("");
}

QString ColumnasServicios::MesCobro(const QVariant& mesCobro) {
    const QString m = mesCobro.toString();
    if (m.isEmpty()) return QStringLiteral("No Aplica");
    return NombreMes(m);
}

QVariant ColumnasServicios::MontRecibo(const QVariant& monto) {
    // Null is returned before any parsing, so a row with no MONTO never throws.
    if (monto.isNull()) return {};
    // A value that already holds `Dinero` is returned as it is, without going through its text.
    if (monto.metaType() == QMetaType::fromType<Dinero>()) return monto;
    const auto d = Dinero::leer(monto.toString());
    if (!d)
        throw ErrorConversion(QStringLiteral("MONTO no es un monto válido: \"%1\"").arg(monto.toString()),
                              monto.toString());
    return QVariant::fromValue(*d);
}

QString ColumnasServicios::tipoTransaccion(const QVariant& tipo) {
    const QString t = tipo.toString();
    // CnsltPago is shown as Consulta, so both kinds of query read the same in the grid and the
    // report.
    if (t == QLatin1String("Consulta") || t == QLatin1String("CnsltPago")) return QStringLiteral("Consulta");
    if (t == QLatin1String("Reconsulta") || t == QLatin1String("Pago") || t == QLatin1String("Reversion"))
        return t;
    return QLatin1String("");
}

namespace {
// Where each column sits in the rows of the current select; looked up again
// only when the data set's column list changes (a new select).
struct Posiciones {
    QStringList columnas;
    std::array<int, 5> origen{};  // COD_SERVICIO, TIPO_LLAVE, MES_COBRO, MONTO, TIPO_TRANSACCION
    std::array<int, 5> destino{}; // TipoServicio, TipoLlave, MesCobro, MontRecibo, tipoTransaccion
};

const QStringList kOrigen = {QStringLiteral("COD_SERVICIO"), QStringLiteral("TIPO_LLAVE"),
                             QStringLiteral("MES_COBRO"), QStringLiteral("MONTO"),
                             QStringLiteral("TIPO_TRANSACCION")};
const QStringList kCalculadas = {QStringLiteral("TipoServicio"), QStringLiteral("TipoLlave"),
                                 QStringLiteral("MesCobro"), QStringLiteral("MontRecibo"),
                                 QStringLiteral("tipoTransaccion")};
} // namespace

void ColumnasServicios::instalar(ConjuntoDatos& TServicios) {
    // Held by `shared_ptr` so every copy of the callback shares one cache.
    auto pos = std::make_shared<Posiciones>();
    TServicios.setCalculadas(kCalculadas, [pos](const ConjuntoDatos& ds, ConjuntoDatos::Fila& fila) {
        if (pos->columnas != ds.columnas()) {
            pos->columnas = ds.columnas();
            for (int i = 0; i < 5; ++i) {
                // A negative index counts as absent in the lambdas below, so a select without a
                // column simply skips it.
                pos->origen[size_t(i)] = ds.indiceColumna(kOrigen[i]);
                pos->destino[size_t(i)] = ds.indiceColumna(kCalculadas[i]);
            }
        } else {
            pos->columnas = ds.columnas(); // shares the list again: the next row compares by address
        }
        auto origen = [&](int i) {
            const int c = pos->origen[size_t(i)];
            // A missing source column gives a null value, e.g. MontRecibo then returns null.
            return c >= 0 && size_t(c) < fila.size() ? fila[size_t(c)] : QVariant();
        };
        std::exception_ptr fallo;
        auto poner = [&](int i, auto&& calcular) {
            const int c = pos->destino[size_t(i)];
            // A target column the select lacks is skipped and its value is never computed.
            if (c < 0 || size_t(c) >= fila.size()) return;
            try {
                fila[size_t(c)] = QVariant(calcular(origen(i)));
            } catch (...) {
                // The failed column is left null and only the first error is kept; the remaining
                // columns are still computed.
                fila[size_t(c)] = QVariant();
                if (!fallo) fallo = std::current_exception();
            }
        };
        poner(0, TipoServicio);
        poner(1, TipoLlave);
        poner(2, MesCobro);
        poner(3, MontRecibo);
        poner(4, tipoTransaccion);
        // Rethrown only after all five, so a bad MONTO still leaves TipoServicio, TipoLlave,
        // MesCobro and tipoTransaccion filled and MontRecibo null.
        if (fallo) std::rethrow_exception(fallo);
    });
}
