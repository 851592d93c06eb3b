/*
 * Exercises CajaDiaria against a test database. It covers the ledger entry written for a top-up
 * (movement 8) and for a service payment (movement 9), how a payment's entry is found again by its
 * reference and then zeroed by a reversal, and the checks that refuse an entry before anything is
 * written. The Caja fixture loads the port configuration and sets the logged-in user, and both
 * feed the user, till and seller columns of every entry. fila reads one ledger row through isql as
 * a single '|'-joined line, so a whole row compares against one string.
 */
#include "data/CajaDiaria.h"
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "common/Dinero.h"
#include "common/Errores.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {
// t is declared before caja, so it is built before caja's initializer receives it; d comes from
// ModuloDePrueba.
struct Caja : ModuloDePrueba {
    Terminal t;
    CajaDiaria caja{d, t};
    Caja(const BaseDePrueba& base, const QString& usuario) : ModuloDePrueba(base) {
        // Entries need the port row for this computer; MotivoNoAsentable below shows a write
        // refused without it.
        CargarConfiguracionPuertos(d);
        t.UsuarioLogueado = usuario;
    }
};

// One ledger row as isql prints it, fields separated by '|'.
QString fila(const BaseDePrueba& b, const QString& donde) {
    // Each nullable column is wrapped in coalesce because concatenating a NULL would turn the
    // whole line into one NULL.
    return b
        .sql(QStringLiteral(
                 "set heading off; set list off; select CODIGO_MOVIMIENTO || '|' || coalesce(COMPROBANTE, "
                 "'<null>') || '|' || IMPORTE_EFECTIVO || '|' || coalesce(USUARIO, '<null>') || '|' || "
                 "coalesce(NOMBRE_VENDEDOR, '<null>') || '|' || coalesce(COD_VENDEDOR, -1) || '|' || "
                 "NRO_CAJA || '|' || cast(CONCEPTO as varchar(200)) from CAJA_DIARIA where %1;")
                 .arg(donde))
        .trimmed();
}
} // namespace

TEST(CajaDiaria, ReferenciaCajaRellenaConCerosHasta12) {
    const struct {
        const char* ref;
        const char* esperado;
    } casos[] = {{"12345", "000000012345"},
                 {"", "000000000000"},
                 {"123456789012", "123456789012"},
                 {"1234567890123", "1234567890123"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ref);
        // Traced: shorter references are left-padded with zeros to 12, an empty one becomes twelve
        // zeros, and 12 or more characters come back unchanged.
        EXPECT_EQ(ReferenciaCaja(QString::fromLatin1(c.ref)), QString::fromLatin1(c.esperado));
    }
}

TEST(CajaDiaria, AsientosDeRecargaPagoYReversion) {
    BaseDePrueba base;
    Caja c(base, QStringLiteral("ana"));

    // The receipt number goes into COMPROBANTE, and the seller name and code come from the
    // logged-in user's data in the test database.
    c.caja.GuardarMovimientoCajaDiaria(Dinero::desdeColones(1500), QStringLiteral("88776655"), 42);
    EXPECT_EQ(fila(base, QStringLiteral("CODIGO_MOVIMIENTO = 8")),
              u"8|42|1500.00|ana|Ana Muñoz|7|1|Recarga Red Ixo, telefono: 88776655, Nº Comprobante: 42");

    // 12345.675 is stored rounded half up as 12345.68, and A1234 is padded to 0000000A1234; with
    // service 25 the concept reads Telefonia, and with 27 in the next call it reads Electricidad.
    c.caja.GuardaServPublicosCajaDiaria(25, QStringLiteral("A1234"), *Dinero::leer(u"12345.675"),
                                        QStringLiteral("22334455"));
    EXPECT_EQ(fila(base, QStringLiteral("COMPROBANTE = '0000000A1234'")),
              u"9|0000000A1234|12345.68|ana|Ana Muñoz|7|1|Servicio Publico Red Ixo, Telefonia: 22334455, "
              u"Referencia: 0000000A1234");

    c.caja.GuardaServPublicosCajaDiaria(27, QStringLiteral("123456789012"), Dinero::desdeColones(8000),
                                        QStringLiteral("NISE 77"));
    EXPECT_EQ(fila(base, QStringLiteral("COMPROBANTE = '123456789012'")),
              u"9|123456789012|8000.00|ana|Ana Muñoz|7|1|Servicio Publico Red Ixo, Electricidad: NISE 77, "
              u"Referencia: 123456789012");

    // Stamp, user, receipt and seller are captured before the reversal so the comparison
    // afterwards can prove they were left untouched.
    const QString antes = base.sql(QStringLiteral(
        "set heading off; select FECHA_HORA, USUARIO, COMPROBANTE, NOMBRE_VENDEDOR from CAJA_DIARIA where "
        "COMPROBANTE = '0000000A1234';"));
    ASSERT_TRUE(c.caja.ExisteReciboEnCajaDiaria(QStringLiteral("A1234"), c.cajero));
    // Another user reverses it: the entry keeps who took the money.
    c.t.UsuarioLogueado = QStringLiteral("jose");
    // The reversal edits the existing row: the amount becomes 0.00, and the concept gains a
    // "Reversion - " prefix and the new text in place of the old number.
    c.caja.ModificaRegistroEnCajaDiaria(25, QStringLiteral("A1234"), QStringLiteral("Telefono"));
    EXPECT_EQ(base.sql(QStringLiteral(
                  "set heading off; select FECHA_HORA, USUARIO, COMPROBANTE, NOMBRE_VENDEDOR from "
                  "CAJA_DIARIA where COMPROBANTE = '0000000A1234';")),
              antes);
    EXPECT_EQ(
        fila(base, QStringLiteral("COMPROBANTE = '0000000A1234'")),
        u"9|0000000A1234|0.00|ana|Ana Muñoz|7|1|Reversion - Servicio Publico Red Ixo, Telefonia: Telefono, "
        u"Referencia: 0000000A1234");
    // Still three rows: the reversal added no new entry.
    EXPECT_EQ(base.sql(QStringLiteral("set heading off; select count(*) from CAJA_DIARIA;")).trimmed(), u"3");
    // A successful lookup gives the cashier no notice.
    EXPECT_TRUE(c.cajero.avisos.empty());
}

// A host without the stamping trigger, whose FECHA_HORA is DEFAULT 'NOW'.
TEST(CajaDiaria, SelloPorDefectoNowSinDisparador) {
    BaseDePrueba base;
    // Without the trigger, the stamp can come only from the column default, which the insert has
    // to leave to the server.
    base.sql(QStringLiteral(
        "drop trigger CAJA_DIARIA_BI; alter table CAJA_DIARIA alter FECHA_HORA set default 'NOW'; commit;"));
    Caja c(base, QStringLiteral("ana"));
    // Two seconds of slack on each side allow for clock differences and granularity between client
    // and server.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    c.caja.GuardarMovimientoCajaDiaria(Dinero::desdeColones(1500), QStringLiteral("88776655"), 42);
    EXPECT_EQ(fila(base, QStringLiteral("CODIGO_MOVIMIENTO = 8")),
              u"8|42|1500.00|ana|Ana Muñoz|7|1|Recarga Red Ixo, telefono: 88776655, Nº Comprobante: 42");
    // The stamp is read from the row as it was appended, not from a new query.
    const QDateTime sello = c.d.TCaja_Diaria.fechaHora(QStringLiteral("FECHA_HORA"));
    EXPECT_GE(sello, antes);
    EXPECT_LE(sello, QDateTime::currentDateTime().addSecs(2));
}

TEST(CajaDiaria, ReferenciaLargaSigueEnlazadaParaLaReversion) {
    BaseDePrueba base;
    Caja c(base, QStringLiteral("ana"));
    // The two references differ only in their last character, so their last twelve characters,
    // which are what COMPROBANTE keeps, differ too.
    const QString larga = QStringLiteral("2026121200001234");
    const QString vecina = QStringLiteral("2026121200001235");
    c.caja.GuardaServPublicosCajaDiaria(25, larga, Dinero::desdeColones(100), QStringLiteral("1"));
    c.caja.GuardaServPublicosCajaDiaria(25, vecina, Dinero::desdeColones(200), QStringLiteral("2"));
    // The whole reference stays readable in the concept.
    EXPECT_TRUE(
        fila(base, QStringLiteral("IMPORTE_EFECTIVO = 100")).endsWith(u"Referencia: 2026121200001234"));
    ASSERT_TRUE(c.caja.ExisteReciboEnCajaDiaria(larga, c.cajero));
    c.caja.ModificaRegistroEnCajaDiaria(25, larga, QStringLiteral("Telefono"));
    // Only the 100 entry was zeroed; the neighbour's 200 is untouched.
    EXPECT_EQ(base.sql(QStringLiteral("set heading off; select IMPORTE_EFECTIVO from CAJA_DIARIA order by "
                                      "IMPORTE_EFECTIVO;"))
                  .simplified(),
              u"0.00 200.00");
}

// Only the last twelve characters of a long reference fit in COMPROBANTE: an
// entry found by them is this payment's only if its concept ends with the whole
// reference (not merely contains it).
TEST(CajaDiaria, ReferenciaLargaSoloEncuentraSuPropioAsiento) {
    BaseDePrueba base;
    Caja c(base, QStringLiteral("ana"));
    const QString buscada = QStringLiteral("2026121200001234");
    // Same last twelve characters; the second even contains the whole reference.
    c.caja.GuardaServPublicosCajaDiaria(25, QStringLiteral("2025121200001234"), Dinero::desdeColones(100),
                                        QStringLiteral("otra"));
    c.caja.GuardaServPublicosCajaDiaria(25, QStringLiteral("X2026121200001234"), Dinero::desdeColones(300),
                                        QStringLiteral("mas larga"));
    const auto importes = [&] {
        return base
            .sql(QStringLiteral("set heading off; select IMPORTE_EFECTIVO from CAJA_DIARIA order by "
                                "IMPORTE_EFECTIVO;"))
            .simplified()
            .toStdString();
    };

    // Neither existing entry counts as the searched payment: the lookup fails with one notice, the
    // reversal throws, and both amounts stay as they were.
    EXPECT_FALSE(c.caja.ExisteReciboEnCajaDiaria(buscada, c.cajero));
    EXPECT_EQ(c.cajero.avisos.size(), 1u);
    EXPECT_THROW(c.caja.ModificaRegistroEnCajaDiaria(25, buscada, QStringLiteral("Telefono")),
                 ErrorBaseDatos);
    EXPECT_EQ(importes(), "100.00 300.00");

    c.caja.GuardaServPublicosCajaDiaria(25, buscada, Dinero::desdeColones(200), QStringLiteral("esta"));
    ASSERT_TRUE(c.caja.ExisteReciboEnCajaDiaria(buscada, c.cajero));
    c.caja.ModificaRegistroEnCajaDiaria(25, buscada, QStringLiteral("Telefono"));
    EXPECT_EQ(importes(), "0.00 100.00 300.00");
    // COMPROBANTE holds only the last twelve characters, while the concept keeps all sixteen.
    EXPECT_EQ(fila(base, QStringLiteral("IMPORTE_EFECTIVO = 0")).toStdString(),
              "9|121200001234|0.00|ana|Ana Muñoz|7|1|Reversion - Servicio Publico Red Ixo, Telefonia: "
              "Telefono, Referencia: 2026121200001234");
    // Its reversed entry still is its own.
    EXPECT_TRUE(c.caja.ExisteReciboEnCajaDiaria(buscada, c.cajero));
    // Finding the reversed entry added no notice; the one left is from the earlier failed lookup.
    EXPECT_EQ(c.cajero.avisos.size(), 1u);
}

// Said before the network is called; an entry writer refuses the same way.
TEST(CajaDiaria, MotivoNoAsentable) {
    BaseDePrueba base;
    Caja c(base, QStringLiteral("ana"));
    // An empty reason means entries can be written.
    EXPECT_EQ(c.caja.motivoNoAsentable(), QString());
    // Reopens TPuertos on a chosen filter so that the loaded port row is missing or belongs to
    // another computer.
    const auto puertos = [&](const char* donde) {
        c.d.TPuertos.cerrar();
        c.d.TPuertos.setSelect(QStringLiteral("select * from PUERTOS where ") + QLatin1String(donde));
        c.d.TPuertos.abrir();
    };
    const struct {
        const char* caso;
        std::function<void()> preparar;
        const char* dice;
    } casos[] = {
        {"sin usuario", [&] { c.t.UsuarioLogueado.clear(); }, "usuario"},
        {"usuario en blanco", [&] { c.t.UsuarioLogueado = QStringLiteral("  "); }, "usuario"},
        {"TPuertos cerrado", [&] { c.d.TPuertos.cerrar(); }, "Puertos"},
        {"sin fila", [&] { puertos("COMPUTADORA = 'NINGUNA'"); }, "Puertos"},
        {"la fila de otra computadora", [&] { puertos("COMPUTADORA = 'CAJA2'"); }, "Puertos"},
        {"sin numero de caja",
         [&] {
             // The row is changed in the database and then reloaded, so the client sees a null
             // till number.
             base.sql(QStringLiteral("update PUERTOS set NRO_CAJA = null where COMPUTADORA = '%1'; commit;")
                          .arg(GetComputerName()));
             CargarConfiguracionPuertos(c.d);
         },
         "Puertos"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // User and ports are reset before every case, so only the single condition that preparar
        // breaks is wrong.
        c.t.UsuarioLogueado = QStringLiteral("ana");
        CargarConfiguracionPuertos(c.d);
        caso.preparar();
        const QString motivo = c.caja.motivoNoAsentable();
        EXPECT_TRUE(motivo.contains(QLatin1String(caso.dice))) << motivo.toStdString();
        try {
            c.caja.GuardarMovimientoCajaDiaria(Dinero::desdeColones(500), QStringLiteral("60001111"), 7);
            ADD_FAILURE() << "booked";
        } catch (const ErrorBaseDatos& e) {
            // The writer throws exactly the reason motivoNoAsentable gave, and the final count of
            // 0 shows that no case inserted a row.
            EXPECT_EQ(e.texto(), motivo);
        }
    }
    EXPECT_EQ(base.sql(QStringLiteral("set heading off; select count(*) from CAJA_DIARIA;")).trimmed(), u"0");
}

TEST(CajaDiaria, SinUsuarioYSinPagoQueAnular) {
    BaseDePrueba base;
    // A user with no seller record: the entry keeps the user name, with a null seller name and
    // seller code 0.
    Caja c(base, QStringLiteral("desconocido"));
    c.caja.GuardarMovimientoCajaDiaria(Dinero::desdeColones(500), QStringLiteral("60001111"), 7);
    EXPECT_EQ(fila(base, QStringLiteral("CODIGO_MOVIMIENTO = 8")),
              u"8|7|500.00|desconocido|<null>|0|1|Recarga Red Ixo, telefono: 60001111, Nº Comprobante: 7");

    // A top-up entry with the same COMPROBANTE is never taken for a payment.
    c.caja.GuardarMovimientoCajaDiaria(Dinero::desdeColones(500), QStringLiteral("60001111"), 123456789012);
    EXPECT_FALSE(c.caja.ExisteReciboEnCajaDiaria(QStringLiteral("123456789012"), c.cajero));
    // The failed lookup gives exactly one error notice, with this fixed title and text.
    ASSERT_EQ(c.cajero.avisos.size(), 1u);
    EXPECT_EQ(c.cajero.avisos[0].icono, Icono::Error);
    EXPECT_EQ(c.cajero.avisos[0].titulo, u"Registro No Disponible");
    EXPECT_EQ(
        c.cajero.avisos[0].texto,
        u"El recibo seleccionado no se encuentra en caja diaria, la transacción no puede ser realizada.");

    // The entry vanished between the check and the reversal: nothing is added.
    EXPECT_THROW(c.caja.ModificaRegistroEnCajaDiaria(25, QStringLiteral("999"), QStringLiteral("x")),
                 ErrorBaseDatos);
    // Still two rows: the failed reversal inserted nothing.
    EXPECT_EQ(base.sql(QStringLiteral("set heading off; select count(*) from CAJA_DIARIA;")).trimmed(), u"2");
}

// A short reference proves its entry too: an empty one proves nothing (it
// would read as another's "000000000000"), and an entry whose concept names
// another reference under the same COMPROBANTE is not this payment's.
TEST(CajaDiaria, ReferenciaCortaSoloEncuentraSuPropioAsiento) {
    BaseDePrueba base;
    Caja c(base, QStringLiteral("ana"));
    c.caja.GuardaServPublicosCajaDiaria(25, QStringLiteral("000000000000"), Dinero::desdeColones(100),
                                        QStringLiteral("ceros"));
    c.caja.GuardaServPublicosCajaDiaria(25, QStringLiteral("4567"), Dinero::desdeColones(200),
                                        QStringLiteral("propia"));
    // A hand-made entry that happens to share a COMPROBANTE.
    base.sql(
        QStringLiteral("insert into CAJA_DIARIA (FECHA_HORA, CODIGO_MOVIMIENTO, COMPROBANTE, "
                       "IMPORTE_EFECTIVO, USUARIO, CONCEPTO) values ('2026-01-01 08:00', 9, '000000009999', "
                       "50, 'ana', 'Servicio Publico Red Ixo, Telefonia: x, Referencia: 000000009998'); "
                       "commit;"));
    // Traced: 4567 and 000000004567 pad to the same COMPROBANTE, whose concept names that
    // reference; 9999 reaches the hand-made row, but its concept names a different reference;
    // blank input is refused even though an all-zero entry exists.
    const struct {
        const char* referencia;
        bool encontrada;
    } casos[] = {{"", false},     {"   ", false},        {"4567", true}, {"000000004567", true},
                 {"9999", false}, {"000000000000", true}};
    for (const auto& c2 : casos) {
        SCOPED_TRACE(c2.referencia);
        EXPECT_EQ(c.caja.tienePago(QString::fromLatin1(c2.referencia)), c2.encontrada);
    }
    // An empty reference cannot be reversed either, and no zeroed row appears.
    EXPECT_THROW(c.caja.ModificaRegistroEnCajaDiaria(25, QString(), QStringLiteral("x")), ErrorBaseDatos);
    EXPECT_EQ(
        base.sql(QStringLiteral("set heading off; select count(*) from CAJA_DIARIA where IMPORTE_EFECTIVO "
                                "= 0;"))
            .trimmed(),
        u"0");
}

// Another till is changing the payment's entry right now: the reversal's edit
// stops at once with a clear error and changes nothing.
TEST(CajaDiaria, AnulacionConElAsientoTomadoPorOtraCaja) {
    BaseDePrueba base;
    Caja c(base, QStringLiteral("ana"));
    c.caja.GuardaServPublicosCajaDiaria(25, QStringLiteral("700001"), Dinero::desdeColones(500),
                                        QStringLiteral("22223333"));
    {
        // For the length of this block, another connection holds an uncommitted update of the
        // payment's row; leaving the block frees it, as the later successful reversal shows.
        SqlPendiente otra(base, QStringLiteral("update CAJA_DIARIA set TURNO = 2 where COMPROBANTE = "
                                               "'000000700001';"));
        try {
            c.caja.ModificaRegistroEnCajaDiaria(25, QStringLiteral("700001"), QStringLiteral("7"));
            ADD_FAILURE() << "no error";
        } catch (const ErrorBaseDatos& e) {
            // The error is flagged as a lock conflict, and its text starts with the message shown
            // to the cashier.
            EXPECT_TRUE(e.conflictoBloqueo());
            EXPECT_TRUE(e.texto().startsWith(QStringLiteral("Otra caja está modificando en este momento")))
                << e.texto().toStdString();
        }
    }
    // The amount is still 500 and TURNO is still 1: neither the reversal nor the other
    // connection's uncommitted update stuck.
    EXPECT_EQ(
        base.sql(QStringLiteral("set heading off; select IMPORTE_EFECTIVO || '|' || TURNO from CAJA_DIARIA;"))
            .trimmed(),
        u"500.00|1");
    // Free again: the reversal goes through.
    c.caja.ModificaRegistroEnCajaDiaria(25, QStringLiteral("700001"), QStringLiteral("7"));
    EXPECT_EQ(
        base.sql(QStringLiteral("set heading off; select IMPORTE_EFECTIVO from CAJA_DIARIA;")).trimmed(),
        u"0.00");
}
