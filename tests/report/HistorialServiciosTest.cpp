// The services history on a real journal: the display columns of each
// fetched row, the filters, and a row whose columns do not convert.
#include "billpay/HistorialServicios.h"
#include "ApoyoReporte.h"
#include "billpay/ColumnasServicios.h"
#include "common/Dinero.h"
#include "common/Errores.h"
#include "data/TRDatos.h"

#include <gtest/gtest.h>

namespace {
// The journal inserted once for the suite. The rows dated 10, 11 and 12 December feed the
// display-column and filter checks. The three rows dated 1 November are reached only by the
// conversion test: one has MONTO 'doce', one is good, and one has MES_COBRO 'abril'. A column left
// out of an insert stays null, which is how the empty-display cases arise.
const char* const kDiario = R"SQL(
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, PERIODO, FECHA_TRANSACCION)
  VALUES ('25', 'Pago', '7', '88881234', 'Ana Solís', '11500', '4', '04/2026', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, PERIODO, FECHA_TRANSACCION)
  VALUES ('27', 'CnsltPago', '4', '1-02-03-8888', 'JOSE PEREZ MORA', '1,500.50', NULL, '/', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, FECHA_TRANSACCION)
  VALUES ('23', 'Consulta', 'Telefono', 'ABC-xyz', 'Marta Soto', '200', '202404', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, FECHA_TRANSACCION)
  VALUES ('99', 'Reversion', '8', '4444', 'perez ltda', '300', '12', '2026-12-11');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, FECHA_TRANSACCION)
  VALUES ('21', 'Anulacion', 'telefono', '5555', 'Carlos Perez', NULL, '13', '2026-12-10');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, NOMBRE, MONTO, FECHA_TRANSACCION)
  VALUES ('25', 'Pago', 'malo-1', 'Monto malo', 'doce', '2026-11-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, NOMBRE, MONTO, FECHA_TRANSACCION)
  VALUES ('25', 'Pago', 'bueno-2', 'Monto bueno', '10', '2026-11-01');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, LLAVE, NOMBRE, MONTO, MES_COBRO, FECHA_TRANSACCION)
  VALUES ('27', 'Pago', 'malo-3', 'Mes malo', '10', 'abril', '2026-11-01');
COMMIT;
)SQL";

// All tests share one SesionReporte and so one database and one TServicios data set. Each test
// therefore filters again before reading, and any row a test adds must be deleted before it ends.
class Historial : public ::testing::Test {
protected:
    // SetUpTestSuite runs once before the first test of the suite, so the journal is loaded a
    // single time.
    static void SetUpTestSuite() { s_ = new SesionReporte(QString::fromUtf8(kDiario)); }
    static void TearDownTestSuite() {
        // Nulling after the delete leaves no dangling static for a later suite run in the same
        // process.
        delete s_;
        s_ = nullptr;
    }

    // Applies the filter to the shared data, then walks TServicios from first row to end and
    // collects LLAVE. The data set is left on this filter, which later code relies on when it
    // posts.
    static QStringList llaves(const FiltroServicios& f) {
        HistorialServicios::filtrar(s_->datos(), f);
        ConjuntoDatos& ds = s_->datos().TServicios;
        QStringList r;
        for (ds.primero(); !ds.fin(); ds.siguiente())
            r << ds.texto(QStringLiteral("LLAVE"));
        // Sorting makes the result independent of the select's row order, so expected lists are
        // written alphabetically: digits before capitals, e.g. {"1-02-03-8888", "4444",
        // "88881234", "ABC-xyz"}.
        r.sort();
        return r;
    }
    // Sets only the date range. The plain date checks below show that the other fields' defaults
    // filter nothing.
    static FiltroServicios dias(QDate desde, QDate hasta) {
        FiltroServicios f;
        f.desde = desde;
        f.hasta = hasta;
        return f;
    }

    static SesionReporte* s_;
};
// Out-of-class definition of the static, reset to null until SetUpTestSuite runs.
SesionReporte* Historial::s_ = nullptr;

// The three December days the journal rows carry. Ranges built from them pick out 3, 4 or 5 of
// those rows.
const QDate k10(2026, 12, 10), k11(2026, 12, 11), k12(2026, 12, 12);
} // namespace

TEST_F(Historial, ColumnasCalculadasDeCadaFila) {
    // One expected set of display columns per journal key. An empty string marks a column expected
    // to be empty.
    const struct {
        const char* llave;
        const char* tipoServicio;
        const char* tipoLlave;
        const char* mesCobro;
        const char* monto; // empty: null
        const char* tipoTransaccion;
    } casos[] = {
        {"88881234", "ICE Telefonía", "Teléfono", "Abril", "11,500.00", "Pago"},
        {"1-02-03-8888", "ICE Electricidad", "Localizacion", "No Aplica", "1,500.50", "Consulta"},
        {"ABC-xyz", "JASEC", "Teléfono", "", "200.00", "Consulta"},
        {"4444", "", "Red", "Diciembre", "300.00", "Reversion"},
        {"5555", "Agua", "", "", "", ""}, // "telefono" is not "Telefono"; 13 is no month
    };
    // The 10–12 December range takes all five December rows and none from November, so every case
    // below can be found.
    HistorialServicios::filtrar(s_->datos(), dias(k10, k12));
    ConjuntoDatos& ds = s_->datos().TServicios;
    int vistos = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.llave);
        // Linear search by key. If the key is missing, the loop stops with fin() true.
        for (ds.primero(); !ds.fin() && ds.texto(QStringLiteral("LLAVE")) != QLatin1String(c.llave);
             ds.siguiente()) {
        }
        // ASSERT rather than EXPECT, so the checks below never read columns past the last row.
        ASSERT_FALSE(ds.fin());
        // Counts the matched cases. Reaching 5 shows that no case was skipped.
        ++vistos;
        EXPECT_EQ(ds.texto(QStringLiteral("TipoServicio")), QString::fromUtf8(c.tipoServicio));
        EXPECT_EQ(ds.texto(QStringLiteral("TipoLlave")), QString::fromUtf8(c.tipoLlave));
        EXPECT_EQ(ds.texto(QStringLiteral("MesCobro")), QString::fromUtf8(c.mesCobro));
        // MontRecibo is a computed column that holds a Dinero, or null when MONTO is null or does
        // not convert. For example '11500' formats as "11,500.00", and the text '1,500.50' is read
        // with its thousands comma.
        const QVariant monto = ds.valor(QStringLiteral("MontRecibo"));
        // Tests the first character: an empty expected amount means the variant must be null, as
        // for key 5555, whose MONTO is NULL.
        if (*c.monto)
            EXPECT_EQ(monto.value<Dinero>().formatear(), QLatin1String(c.monto));
        else
            EXPECT_TRUE(monto.isNull());
        // The transaction name is mapped, not copied. 'CnsltPago' shows as "Consulta", and
        // 'Anulacion' has no mapping and shows empty.
        EXPECT_EQ(ds.texto(QStringLiteral("tipoTransaccion")), QString::fromUtf8(c.tipoTransaccion));
    }
    EXPECT_EQ(vistos, 5);
}

TEST_F(Historial, FiltrosPorFechaLlaveNombreYServicio) {
    FiltroServicios f = dias(k12, k12);
    // Both bounds are inclusive: a range of one day still takes every row dated on it.
    EXPECT_EQ(llaves(f), (QStringList{"1-02-03-8888", "88881234", "ABC-xyz"})) << "same day";
    // Widening the start by one day adds only 4444, the single row dated 11 December.
    EXPECT_EQ(llaves(dias(k11, k12)), (QStringList{"1-02-03-8888", "4444", "88881234", "ABC-xyz"}));
    // A reversed range is not swapped by filtrar and yields no rows. The date pickers prevent it
    // through desdeAjustado and hastaAjustado.
    EXPECT_TRUE(llaves(dias(k12, k11)).isEmpty());

    const struct {
        const char* llave;
        const char* nombre;
        int servicio;
        QStringList esperadas;
    } casos[] = {
        {"8888", "", 0, {"1-02-03-8888", "88881234"}}, // anywhere in the key
        {"abc", "", 0, {}},                            // the key's own case
        {"ABC", "", 0, {"ABC-xyz"}},
        {"", "perez", 0, {"1-02-03-8888", "4444", "5555"}}, // any case, anywhere in the name
        {"", "PEREZ MORA", 0, {"1-02-03-8888"}},
        {"", "", FiltroServicios::IceTelefonia, {"88881234"}},
        {"", "", FiltroServicios::IceElectricidad, {"1-02-03-8888"}},
        {"8888", "", FiltroServicios::IceElectricidad, {"1-02-03-8888"}},
        {"'; delete from SERVICIOS_REDIXO; --", "", 0, {}}, // typed text is a value, never SQL
        {"%", "", 0, {"1-02-03-8888", "4444", "5555", "88881234", "ABC-xyz"}},
    };
    for (const auto& c : casos) {
        // Labels each case with its key, name and service, so a failure shows which combination
        // broke.
        SCOPED_TRACE(std::string(c.llave) + "|" + c.nombre + "|" + std::to_string(c.servicio));
        // Each case starts from the full December range, so only its own key, name and service
        // decide the result.
        f = dias(k10, k12);
        f.llave = QString::fromUtf8(c.llave);
        f.nombre = QString::fromUtf8(c.nombre);
        // Service 0 means any service. The named constants select one COD_SERVICIO, as the '27'
        // fragment in the next test shows.
        f.servicio = c.servicio;
        EXPECT_EQ(llaves(f), c.esperadas);
    }
}

// sentencia returns the select as a list of fixed text fragments. Typed key and name text goes
// only into the :llave and :nombre parameters, and the chosen service becomes the literal '27'.
// The key typed here therefore appears in no fragment.
TEST_F(Historial, SentenciaDeFragmentosFijos) {
    FiltroServicios f = dias(k12, k12);
    f.llave = QStringLiteral("x' or '1'='1");
    f.nombre = QStringLiteral("y");
    f.servicio = FiltroServicios::IceElectricidad;
    // Fragments come in order: select, date range, key, name, service. Each optional one is added
    // only when its filter is set.
    EXPECT_EQ(HistorialServicios::sentencia(f),
              (QStringList{"select * from SERVICIOS_REDIXO",
                           " where FECHA_TRANSACCION >= :desde and FECHA_TRANSACCION <= :hasta",
                           " and LLAVE like :llave", " and NOMBRE containing :nombre",
                           " and COD_SERVICIO = '27'"}));
    // With only dates set, just the select and the date fragment remain.
    EXPECT_EQ(HistorialServicios::sentencia(dias(k12, k12)).size(), 2);
}

// desdeAjustado pulls a new start date back to the end date when it falls after it. hastaAjustado
// pushes a new end date forward to the start date when it falls before it. An invalid other date
// leaves the new date as given: for example, Desde 15 with Hasta 12 becomes 12, and Desde 15 with
// no Hasta stays 15.
TEST(ReglasFechas, DesdeYHastaSeAlcanzan) {
    const QDate d10(2026, 12, 10), d12(2026, 12, 12), d15(2026, 12, 15);
    const struct {
        const char* caso;
        QDate nueva, otra, esperada;
        bool esDesde;
    } casos[] = {
        {"Desde after Hasta snaps back", d15, d12, d12, true},
        {"Desde before Hasta stays", d10, d12, d10, true},
        {"Desde on Hasta stays", d12, d12, d12, true},
        {"no Hasta pulls nothing", d15, QDate(), d15, true},
        {"Hasta before Desde snaps forward", d10, d12, d12, false},
        {"Hasta after Desde stays", d15, d12, d15, false},
        {"no Desde pulls nothing", d10, QDate(), d10, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // esDesde chooses which rule applies. Both rules share the same arguments: the date just
        // entered, then the opposite bound.
        EXPECT_EQ(c.esDesde ? HistorialServicios::desdeAjustado(c.nueva, c.otra)
                            : HistorialServicios::hastaAjustado(c.nueva, c.otra),
                  c.esperada);
    }
}

// A MONTO that is not an amount, a MES_COBRO that is not a number: the error
// is raised, and every row is there all the same, with what could be computed.
TEST_F(Historial, ConversionFallidaNoPierdeFilas) {
    // The reference is taken before filtrar. The same data set object is read after the throw.
    ConjuntoDatos& ds = s_->datos().TServicios;
    const QDate nov(2026, 11, 1);
    // Counts ErrorConversion whether it is raised by the first fetch inside filtrar or by a later
    // leerMas.
    int errores = 0;
    try {
        // filtrar may throw while fetching its first rows. Catching here lets the test go on
        // reading the rest.
        HistorialServicios::filtrar(s_->datos(), dias(nov, nov));
    } catch (const ErrorConversion&) {
        ++errores;
    }
    // After the throw the data set must still be open, or the rows could not be fetched.
    ASSERT_TRUE(ds.activo());
    while (true) {
        try {
            // Fetching one row at a time makes each bad row raise its own error, which is caught
            // before reading resumes. leerMas returns how many rows it fetched, so 0 marks the
            // end.
            if (ds.leerMas(1) == 0) break;
        } catch (const ErrorConversion& e) {
            ++errores;
            // The message carries the raw text that failed to convert, 'doce' or 'abril'.
            EXPECT_TRUE(e.texto().contains(QLatin1String("doce")) ||
                        e.texto().contains(QLatin1String("abril")))
                << e.texto().toStdString();
        }
    }
    // All three November rows are fetched despite two errors.
    EXPECT_EQ(ds.filasLeidas(), 3);
    EXPECT_EQ(errores, 2); // each bad row said so
    QStringList vistas;
    // irA moves by index over the fetched rows. This does not depend on the order in which they
    // arrived.
    for (int i = 0; i < ds.filasLeidas(); ++i) {
        ds.irA(i);
        const QString llave = ds.texto(QStringLiteral("LLAVE"));
        vistas << llave;
        // TipoServicio comes from COD_SERVICIO alone, so it is filled even on rows where another
        // column failed.
        EXPECT_EQ(ds.texto(QStringLiteral("TipoServicio")).isEmpty(), false) << llave.toStdString();
        // The unreadable MONTO 'doce' leaves only the amount null.
        if (llave == QLatin1String("malo-1")) EXPECT_TRUE(ds.valor(QStringLiteral("MontRecibo")).isNull());
        if (llave == QLatin1String("malo-3")) {
            EXPECT_TRUE(ds.texto(QStringLiteral("MesCobro")).isEmpty());
            // On malo-3 only the month failed. Its MONTO '10' still converts to 10 colones, so
            // each column is computed on its own.
            EXPECT_EQ(ds.valor(QStringLiteral("MontRecibo")).value<Dinero>(), Dinero::desdeColones(10));
        }
    }
    vistas.sort();
    EXPECT_EQ(vistas, (QStringList{"bueno-2", "malo-1", "malo-3"}));
}

// Storing a row refreshes the list with its current select, display columns
// included; a row whose MONTO the columns cannot read is stored all the same,
// and the post does not fail after its commit.
TEST_F(Historial, GuardarRefrescaLaLista) {
    ConjuntoDatos& ds = s_->datos().TServicios;
    // Appends a row, fills it and posts it. After publicar the data set must be back to browsing,
    // which is also true when MONTO cannot be read.
    auto agregar = [&](const QString& llave, const QString& monto, const QDate& fecha) {
        ds.agregar();
        ds.asignar(QStringLiteral("COD_SERVICIO"), QStringLiteral("27"));
        ds.asignar(QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Pago"));
        ds.asignar(QStringLiteral("LLAVE"), llave);
        ds.asignar(QStringLiteral("MONTO"), monto);
        ds.asignar(QStringLiteral("FECHA_TRANSACCION"), fecha);
        EXPECT_NO_THROW(ds.publicar());
        EXPECT_EQ(ds.estado(), ConjuntoDatos::Estado::Navegando);
    };
    // Besides counting, this leaves TServicios filtered on 12 December. The refresh after posting
    // reuses that filter.
    const int antes = llaves(dias(k12, k12)).size();
    agregar(QStringLiteral("nueva"), QStringLiteral("2500"), k12);
    // filasLeidas counts only fetched rows, so the refreshed list is read to its end first.
    while (ds.leerMas(100) > 0) {
    }
    EXPECT_EQ(ds.filasLeidas(), antes + 1); // the refreshed list, same filter
    for (ds.primero(); !ds.fin() && ds.texto(QStringLiteral("LLAVE")) != QLatin1String("nueva");
         ds.siguiente()) {
    }
    ASSERT_FALSE(ds.fin());
    // COD_SERVICIO '27' shows as ICE Electricidad, as for the journal row 1-02-03-8888.
    EXPECT_EQ(ds.texto(QStringLiteral("TipoServicio")), QStringLiteral("ICE Electricidad"));
    EXPECT_EQ(ds.valor(QStringLiteral("MontRecibo")).value<Dinero>(), Dinero::desdeColones(2500));

    const QDate octubre(2026, 10, 1);
    // October has no journal rows, so the list is empty before the insert. It is also filtered on
    // October, so the refresh afterwards holds the new row alone.
    EXPECT_TRUE(llaves(dias(octubre, octubre)).isEmpty());
    agregar(QStringLiteral("sin monto"), QStringLiteral("no es monto"), octubre);
    // No leerMas loop here: the refresh after publicar has already fetched the single row.
    EXPECT_EQ(ds.filasLeidas(), 1);
    EXPECT_TRUE(ds.valor(QStringLiteral("MontRecibo")).isNull());
    EXPECT_EQ(ds.texto(QStringLiteral("TipoServicio")), QStringLiteral("ICE Electricidad"));
    // The raw text is stored in MONTO even though the display column could not read it.
    EXPECT_TRUE(
        s_->base.sql(QStringLiteral("select LLAVE from SERVICIOS_REDIXO where MONTO = 'no es monto';"))
            .contains(QLatin1String("sin monto")));
    // The suite shares one database, so both added rows are deleted and committed. Otherwise the
    // December and October counts in other tests would change.
    s_->base.sql(
        QStringLiteral("delete from SERVICIOS_REDIXO where LLAVE in ('nueva', 'sin monto'); commit;"));
}
