// The top-up history's queries over a real journal: the date range, the text
// filters, the result filter and the carrier's name.
#include "topup/HistorialRecargas.h"
#include "BaseDePrueba.h"
#include "data/TRDatos.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Edge rows for the filters: 1203 at 23:59:59.5 on the 15th, 7 at 23:59:59.999 on the 14th and 8
// at midnight on the 16th; 45 has state 0 and service 4, 46 has NULL for both, and 130 is a
// Reconsulta row that still counts as a result.
const char* const kDiario = R"SQL(
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (12, 88881234, '2026-03-15 00:00:00', 2, 1, 'Recarga');
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (112, 60088889, '2026-03-15 12:00:00', 5, 2, 'Recarga');
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (1203, 70001234, '2026-03-15 23:59:59.5000', 99, 3, 'Recarga');
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (130, 22223333, '2026-03-15 10:00:00', 2, 2, 'Reconsulta');
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (45, 71234567, '2026-03-15 09:00:00', 0, 4, 'Recarga');
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (46, 88880000, '2026-03-15 09:30:00', NULL, NULL, 'Recarga');
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (7, 88887777, '2026-03-14 23:59:59.9990', 2, 1, 'Recarga');
INSERT INTO TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, RECARGA_ESTADO, COD_SERVICIO, TIPO_TRANSACCION)
  VALUES (8, 88887777, '2026-03-16 00:00:00', 2, 1, 'Recarga');
COMMIT;
)SQL";

const QDate k14(2026, 3, 14), k15(2026, 3, 15), k16(2026, 3, 16);

class Historial : public ::testing::Test {
protected:
    // The journal is loaded once for the whole suite; tests only filter and read it, so their
    // order does not matter.
    static void SetUpTestSuite() {
        base_ = new BaseDePrueba();
        base_->sql(QString::fromUtf8(kDiario));
    }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }

    // Every listed row, fetched to the end, by a column's text, sorted.
    QStringList listado(const QString& columna = QStringLiteral("COMPROBANTE")) {
        // Walks the dataset from its first row each time, so a check sees only the rows of the
        // latest filtrar or sinFiltro call.
        ConjuntoDatos& t = m_.d.TTransacciones;
        QStringList r;
        for (t.primero(); !t.fin(); t.siguiente())
            r << t.texto(columna);
        // Sorted by number, not by text: plain text order would put "112" before "12" and "1203"
        // before "130", while the expected lists are in numeric order.
        std::sort(r.begin(), r.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        return r;
    }

    static BaseDePrueba* base_;
    // Built per test from base_, which relies on SetUpTestSuite having run before any fixture is
    // constructed.
    ModuloDePrueba m_{*base_};
};
BaseDePrueba* Historial::base_ = nullptr;

// The cases pass -1 and empty texts when they filter by neither result nor text.
FiltroRecargas filtro(QDate desde, QDate hasta, int resultado = -1, const char* telefono = "",
                      const char* comprobante = "") {
    FiltroRecargas f;
    f.desde = desde;
    f.hasta = hasta;
    f.resultado = resultado;
    f.telefono = QString::fromLatin1(telefono);
    f.comprobante = QString::fromLatin1(comprobante);
    return f;
}
} // namespace

// The filters combine with AND: in "ambos textos" phone 8888 alone also matches 46 (88880000), but
// its NULL state keeps it out, and comprobante 12 adds 1203 (70001234), which fails the phone
// filter, leaving 12 and 112.
TEST_F(Historial, Filtrar) {
    const struct {
        const char* caso;
        FiltroRecargas filtro;
        QStringList comprobantes;
    } casos[] = {
        // The whole day, its last second included, and rows without a state left out.
        {"mismo día", filtro(k15, k15), {"12", "112", "130", "1203"}},
        {"Todas", filtro(k15, k15, FiltroRecargas::Todas), {"12", "112", "130", "1203"}},
        {"Exitosa", filtro(k15, k15, FiltroRecargas::Exitosa), {"12", "130"}},
        {"Fallida", filtro(k15, k15, FiltroRecargas::Fallida), {"112"}},
        {"Sin Verificar", filtro(k15, k15, FiltroRecargas::SinVerificar), {"1203"}},
        {"teléfono 8888 en cualquier lugar", filtro(k15, k15, -1, "8888"), {"12", "112"}},
        {"comprobante 12 en cualquier lugar", filtro(k15, k15, -1, "", "12"), {"12", "112", "1203"}},
        {"ambos textos", filtro(k15, k15, -1, "8888", "12"), {"12", "112"}},
        {"el día anterior hasta su último instante", filtro(k14, k14), {"7"}},
        {"tres días", filtro(k14, k16), {"7", "8", "12", "112", "130", "1203"}},
        {"Desde después de Hasta", filtro(k16, k15), {}},
        {"el texto viaja como valor", filtro(k14, k16, -1, "' or ''='"), {}},
    };
    // Every case reuses the same module and dataset; SCOPED_TRACE names the failing case in
    // gtest's output.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        HistorialRecargas::filtrar(m_.d, c.filtro);
        EXPECT_EQ(listado(), c.comprobantes);
    }
}

// "Limpiar Filtros": every row, of any date and state.
TEST_F(Historial, SinFiltroListaTodo) {
    HistorialRecargas::filtrar(m_.d, filtro(k15, k15, FiltroRecargas::Exitosa));
    HistorialRecargas::sinFiltro(m_.d);
    // Includes 45 and 46, which no date filter returns, and the rows of the 14th and 16th.
    EXPECT_EQ(listado(), (QStringList{"7", "8", "12", "45", "46", "112", "130", "1203"}));
}

// Service codes 1 to 3 get a carrier name; code 4 and NULL both come out as an empty text rather
// than failing.
TEST_F(Historial, NombreServicioPorFila) {
    HistorialRecargas::sinFiltro(m_.d);
    ConjuntoDatos& t = m_.d.TTransacciones;
    QMap<QString, QString> nombres;
    for (t.primero(); !t.fin(); t.siguiente())
        nombres[t.texto(QStringLiteral("COMPROBANTE"))] = t.texto(QStringLiteral("NombreServicio"));
    EXPECT_EQ(nombres.value(QStringLiteral("12")), QStringLiteral("Kolbi"));
    EXPECT_EQ(nombres.value(QStringLiteral("112")), QStringLiteral("Tuyo"));
    EXPECT_EQ(nombres.value(QStringLiteral("1203")), QStringLiteral("Fullmovil"));
    EXPECT_EQ(nombres.value(QStringLiteral("45")), QString()); // code 4
    EXPECT_EQ(nombres.value(QStringLiteral("46")), QString()); // NULL
    // The filtered list carries it too.
    HistorialRecargas::filtrar(m_.d, filtro(k15, k15, FiltroRecargas::Fallida));
    // The Fallida filter leaves only 112, and the current row is read straight after filtrar
    // without walking the dataset.
    EXPECT_EQ(t.texto(QStringLiteral("NombreServicio")), QStringLiteral("Tuyo"));
}
