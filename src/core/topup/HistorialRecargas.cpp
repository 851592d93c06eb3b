/*
 * Builds and runs the selects behind the top-up history on TTransacciones. sentenciaFiltro
 * assembles fixed fragments and filtrar binds the cashier's values to them. Before each open,
 * conNombreServicio reinstalls the calculated NombreServicio column, which looks up the carrier
 * name from COD_SERVICIO.
 */
#include "HistorialRecargas.h"

#include "common/Codigos.h"

#include "data/TRDatos.h"

#include <QDateTime>

namespace {
const QString kNombreServicio = QStringLiteral("NombreServicio");

// Every select of the history carries the carrier's name; a data set takes
// its calculated columns at the next open, so it is set before each one.
void conNombreServicio(ConjuntoDatos& t) {
    t.setCalculadas({kNombreServicio}, [](const ConjuntoDatos& ds, ConjuntoDatos::Fila& fila) {
        const int cod = ds.indiceColumna(QStringLiteral("COD_SERVICIO"));
        const int nombre = ds.indiceColumna(kNombreServicio);
        // Without the column there is nothing to fill; without COD_SERVICIO the name is computed
        // from a null value and comes out empty.
        if (nombre < 0) return;
        fila[size_t(nombre)] = HistorialRecargas::NombreServicio(cod < 0 ? QVariant() : fila[size_t(cod)]);
    });
}
} // namespace

QString HistorialRecargas::NombreServicio(const QVariant& codServicio) {
    if (codServicio.isNull()) return {};
    bool ok = false;
    const qlonglong cod = codServicio.toLongLong(&ok);
    // A code that does not read as a number, e.g. plain text, gives an empty name without any
    // lookup.
    if (!ok) return {};
    const Codigos::Operador* o = Codigos::operador(int(cod));
    return o ? QString::fromLatin1(o->nombre) : QString();
}

QStringList HistorialRecargas::sentenciaFiltro(const FiltroRecargas& filtro) {
    // The upper bound is the start of the day after "Hasta": a top-up stored in
    // the last second of that day, fractions included, still belongs to it.
    QStringList s{QStringLiteral("select * from TRANSACCIONES_RED_IXO"),
                  QStringLiteral(" where FECHA >= :desde and fecha < :hasta")};
    // Each optional fragment is added only when a value was typed, matching the parameters filtrar
    // binds.
    if (!filtro.telefono.isEmpty()) s << QStringLiteral(" and TELEFONO  like :telefono");
    if (!filtro.comprobante.isEmpty()) s << QStringLiteral(" and COMPROBANTE  like :comprobante");
    switch (filtro.resultado) {
    case FiltroRecargas::Exitosa:
        s << QStringLiteral(" and RECARGA_ESTADO = '2'");
        break;
    case FiltroRecargas::Fallida:
        s << QStringLiteral(" and RECARGA_ESTADO = '5'");
        break;
    case FiltroRecargas::SinVerificar:
        s << QStringLiteral(" and RECARGA_ESTADO = '99'");
        break;
    // Todas, -1 and any other position all take this branch.
    default:
        s << QStringLiteral(" and RECARGA_ESTADO >= '1'");
        break;
    }
    return s;
}

void HistorialRecargas::filtrar(TRDatos& datos, const FiltroRecargas& filtro) {
    ConjuntoDatos& t = datos.TTransacciones;
    t.cerrar();
    conNombreServicio(t);
    t.setSelect(sentenciaFiltro(filtro));
    t.setParametro(QStringLiteral("desde"), QDateTime(filtro.desde, QTime(0, 0)));
    // Example: a Hasta of the 5th binds the 6th at 00:00, and the statement keeps FECHA below it.
    t.setParametro(QStringLiteral("hasta"), QDateTime(filtro.hasta.addDays(1), QTime(0, 0)));
    // The wildcards go into the bound value, not into the statement text.
    if (!filtro.telefono.isEmpty())
        t.setParametro(QStringLiteral("telefono"), QLatin1Char('%') + filtro.telefono + QLatin1Char('%'));
    if (!filtro.comprobante.isEmpty())
        t.setParametro(QStringLiteral("comprobante"),
                       QLatin1Char('%') + filtro.comprobante + QLatin1Char('%'));
    t.abrir();
}

void HistorialRecargas::sinFiltro(TRDatos& datos) {
    ConjuntoDatos& t = datos.TTransacciones;
    t.cerrar();
    conNombreServicio(t);
    t.setSelect(QStringLiteral("select * from TRANSACCIONES_RED_IXO"));
    t.abrir();
}

void HistorialRecargas::reabrir(TRDatos& datos) {
    datos.TTransacciones.reabrir();
}
