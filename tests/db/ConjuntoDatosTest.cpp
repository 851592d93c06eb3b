/*
 * Tests ConjuntoDatos and Consulta against a test database. It covers how assigned values are
 * converted and stored on a post, what the server fills in and how that is read back, typed reads
 * and the errors they throw, Windows-1252 text, and how the read and write transactions behave
 * around posts, locks and errors. ultimaTransaccion reads one expression from the newest
 * TRANSACCIONES_RED_IXO row through isql, so a case can check what was actually stored. Most tests
 * share the one BaseDePrueba made in SetUpTestSuite, so rows from earlier tests remain and each
 * query filters on its own values.
 */
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "common/Dinero.h"
#include "common/Errores.h"
#include "data/MarcaTiempo.h"
#include "data/TRDatos.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {
using Modulo = ModuloDePrueba;

// The newest row by the database-assigned ID_TRANSACCION is the one just posted.
QString ultimaTransaccion(const BaseDePrueba& b, const QString& expr) {
    return b
        .sql(QStringLiteral(
                 "set heading off; select %1 from TRANSACCIONES_RED_IXO order by ID_TRANSACCION desc rows 1;")
                 .arg(expr))
        .trimmed();
}
} // namespace

class ConjuntoDatos_ : public ::testing::Test {
protected:
    static void SetUpTestSuite() { base = new BaseDePrueba(); }
    static void TearDownTestSuite() { delete base; }
    static BaseDePrueba* base;
};
BaseDePrueba* ConjuntoDatos_::base = nullptr;

TEST_F(ConjuntoDatos_, ReglasAlAsignarYPublicar) {
    Modulo m(*base);
    ConjuntoDatos& t = m.d.TTransacciones;
    // Traced: null and empty text both store NULL; longer text is cut to the column's width;
    // three-decimal Dinero rounds half up (12.345 gives 12.35, 0.005 gives 0.01); text with comma
    // thousands separators parses, so 1,234.565 gives 1234.57; the int 15 gives 15.00.
    const struct {
        const char* columna;
        QVariant valor;
        const char* comoSeGuarda; // isql's text of the stored value
    } casos[] = {
        {"ERROR_DESCRIPCION", QString(), "<null>"},
        {"ERROR_DESCRIPCION", QStringLiteral(""), "<null>"},
        {"TIPO_TRANSACCION", QString(60, QLatin1Char('x')),
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"MONTO", QVariant::fromValue(*Dinero::leer(u"12.345")), "12.35"},
        {"MONTO", QVariant::fromValue(*Dinero::leer(u"12.344")), "12.34"},
        {"MONTO", QVariant::fromValue(*Dinero::leer(u"0.005")), "0.01"},
        {"MONTO", QStringLiteral("1,234.565"), "1234.57"},
        {"COMISION", 15, "15.00"},
        {"TELEFONO", QStringLiteral("88776655"), "88776655"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.columna) + " <- " + c.valor.toString().toStdString());
        // Each case appends a fresh row, so the newest row holds just that case's assignment.
        t.agregar();
        t.asignar(QString::fromLatin1(c.columna), c.valor);
        t.publicar();
        EXPECT_FALSE(m.d.TGraba.activa()); // committed and stopped after each post
        QString guardado = ultimaTransaccion(*base, QString::fromLatin1(c.columna));
        EXPECT_EQ(guardado, QString::fromLatin1(c.comoSeGuarda));
    }
    // The database assigned the key, and the next post started TGraba again by itself.
    EXPECT_NE(ultimaTransaccion(*base, QStringLiteral("ID_TRANSACCION")), u"<null>");
}

TEST_F(ConjuntoDatos_, ImporteEscritoConOtrosSeparadoresNoSeAsigna) {
    Modulo m(*base);
    ConjuntoDatos& t = m.d.TTransacciones;
    t.agregar();
    try {
        t.asignar(QStringLiteral("MONTO"), QStringLiteral("1500,50"));
        // Text with a comma decimal is refused rather than read with the comma as a thousands
        // separator; the error names the column and keeps the original text.
        FAIL() << "read as 150,050.00";
    } catch (const ErrorConversion& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("MONTO"))) << e.texto().toStdString();
        EXPECT_EQ(e.original(), u"1500,50");
    }
    // Drops the pending append so that nothing is posted.
    t.cancelar();
}

TEST_F(ConjuntoDatos_, ColumnasSinAsignarTomanElDefectoDeLaBase) {
    Modulo m(*base);
    ConjuntoDatos& caja = m.d.TCaja_Diaria;
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    caja.agregar();
    EXPECT_TRUE(caja.valor(QStringLiteral("TURNO")).isNull()); // the server fills it in at the post
    caja.asignar(QStringLiteral("USUARIO"), QStringLiteral("ana"));
    caja.asignar(QStringLiteral("CONCEPTO"), QStringLiteral("Prueba ñ"));
    caja.asignar(QStringLiteral("IMPORTE_TARJETA"), QVariant()); // assigned NULL stays NULL
    caja.publicar();
    const QString fila =
        base->sql(QStringLiteral("set heading off; select TURNO, IMPORTE_CHEQUE, "
                                 "IMPORTE_TARJETA, BANCO from CAJA_DIARIA where USUARIO = 'ana';"));
    // TURNO and IMPORTE_CHEQUE got their defaults because they were never assigned, while
    // IMPORTE_TARJETA, assigned NULL, and the unassigned BANCO stay null.
    EXPECT_EQ(fila.simplified().toStdString(), "1 0.00 <null> <null>");
    // The appended row shows what the server stored: defaults and the trigger's stamp.
    EXPECT_EQ(caja.entero(QStringLiteral("TURNO")), 1);
    EXPECT_EQ(caja.valor(QStringLiteral("IMPORTE_CHEQUE")).value<Dinero>(), Dinero());
    // A defaulted money column reads as a zero Dinero that is not null.
    EXPECT_FALSE(caja.valor(QStringLiteral("IMPORTE_CHEQUE")).isNull());
    EXPECT_TRUE(caja.valor(QStringLiteral("IMPORTE_TARJETA")).isNull());
    EXPECT_TRUE(caja.valor(QStringLiteral("BANCO")).isNull());
    EXPECT_GE(caja.fechaHora(QStringLiteral("FECHA_HORA")), antes);
    EXPECT_EQ(caja.texto(QStringLiteral("CONCEPTO")), u"Prueba ñ");
}

// A host may declare defaults the client cannot evaluate with their type
// ('NOW', 'TODAY' are only strings outside their column): the server applies them.
TEST(ConjuntoDatos, DefectosQueNoSonConstantes) {
    BaseDePrueba base;
    // These defaults are text that has meaning only once the server applies them to the column's
    // type, or a server function.
    base.sql(QStringLiteral(
        "alter table SERVICIOS_REDIXO alter FECHA_TRANSACCION set default 'TODAY'; "
        "alter table TRANSACCIONES_RED_IXO alter FECHA set default 'NOW'; "
        "alter table TRANSACCIONES_RED_IXO alter ERROR_DESCRIPCION set default CURRENT_USER; commit;"));
    Modulo m(base);
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    m.d.TServicios.agregar();
    m.d.TServicios.asignar(QStringLiteral("LLAVE"), QStringLiteral("hoy"));
    m.d.TServicios.publicar();
    EXPECT_EQ(
        base.sql(QStringLiteral("set heading off; select count(*) from SERVICIOS_REDIXO where LLAVE = 'hoy' "
                                "and FECHA_TRANSACCION = current_date;"))
            .trimmed()
            .toStdString(),
        "1");
    ConjuntoDatos& t = m.d.TTransacciones;
    t.agregar();
    t.asignar(QStringLiteral("TELEFONO"), 60001111);
    t.publicar();
    EXPECT_GE(t.fechaHora(QStringLiteral("FECHA")), antes);
    // CURRENT_USER, evaluated by the server, equals the account the test connects with.
    EXPECT_EQ(t.texto(QStringLiteral("ERROR_DESCRIPCION")), CuentaBase::Usuario);
    EXPECT_EQ(t.entero(QStringLiteral("TELEFONO")), 60001111);
    EXPECT_FALSE(t.valor(QStringLiteral("ID_TRANSACCION")).isNull()); // the trigger's key, read back
}

// FECHA_HORA is half of the ledger's key and the server keeps it to 1/10,000 s:
// an edit must find its row by the stamp as stored, not by the nearest millisecond.
TEST_F(ConjuntoDatos_, MarcaDeTiempoCompletaComoClave) {
    // The two rows are 1/10,000 s apart and fall in the same millisecond; TURNO takes its default
    // of 1 on both.
    base->sql(QStringLiteral(
        "insert into CAJA_DIARIA(FECHA_HORA, USUARIO, COMPROBANTE) values('2024-03-01 10:00:00.1230', "
        "'diez', "
        "'VECINA'); insert into CAJA_DIARIA(FECHA_HORA, USUARIO, COMPROBANTE) values('2024-03-01 "
        "10:00:00.1234', 'diez', 'ESTA'); commit;"));
    Modulo m(*base);
    ConjuntoDatos& caja = m.d.TCaja_Diaria;
    caja.cerrar();
    caja.setSelect(QStringLiteral("select * from CAJA_DIARIA where COMPROBANTE = 'ESTA'"));
    caja.abrir();
    ASSERT_FALSE(caja.fin());
    const QVariant sello = caja.valor(QStringLiteral("FECHA_HORA"));
    EXPECT_EQ(sello.value<MarcaTiempo>().texto().toStdString(), "2024-03-01 10:00:00.1234");
    // MarcaTiempo keeps the fourth decimal, but toDateTime drops it to 123 ms, a value the
    // neighbour row shares.
    EXPECT_EQ(sello.toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 123)));
    caja.editar();
    caja.asignar(QStringLiteral("TURNO"), 7);
    caja.publicar();
    // Only ESTA got TURNO 7, while VECINA keeps 1, so the edit found its row by the full stamp.
    EXPECT_EQ(base->sql(QStringLiteral("set heading off; select FECHA_HORA, COMPROBANTE, TURNO from "
                                       "CAJA_DIARIA where USUARIO = 'diez' order by FECHA_HORA;"))
                  .simplified()
                  .toStdString(),
              "2024-03-01 10:00:00.1230 VECINA 1 2024-03-01 10:00:00.1234 ESTA 7");
}

TEST_F(ConjuntoDatos_, LecturasTipadas) {
    const QString select = QStringLiteral(
        "select cast(12.5 as decimal(15,2)) as DECI, 15 as ENT, '1,234.50' as TXT, '1500,50' as MAL, "
        "cast(null as decimal(15,2)) as NULO, date '2024-03-01' as F, timestamp '2024-03-01 10:00:00.1234' "
        "as FH, '05/03/2024' as FTXT, 'ayer' as FMAL, cast(1.5 as double precision) as DBL from "
        "RDB$DATABASE");
    Modulo m(*base);
    ConjuntoDatos& ds = m.d.TFiltraServicios;
    ds.cerrar();
    ds.setSelect(select);
    ds.abrir();
    // textoPlano prints the amount without trailing zeros or separators: 12.50 gives 12.5, NULL
    // gives 0.
    const auto dinero = [&](const char* c) {
        return ds.dinero(QString::fromLatin1(c)).textoPlano().toStdString();
    };
    EXPECT_EQ(dinero("DECI"), "12.5");
    EXPECT_EQ(dinero("ENT"), "15");
    EXPECT_EQ(dinero("TXT"), "1234.5");
    EXPECT_EQ(dinero("NULO"), "0");
    EXPECT_EQ(ds.fecha(QStringLiteral("F")), QDate(2024, 3, 1));
    EXPECT_EQ(ds.fecha(QStringLiteral("FH")), QDate(2024, 3, 1));
    // Text in day/month/year order is read as a date, day first.
    EXPECT_EQ(ds.fecha(QStringLiteral("FTXT")), QDate(2024, 3, 5));
    EXPECT_TRUE(ds.fecha(QStringLiteral("NULO")).isNull());
    EXPECT_EQ(ds.fechaHora(QStringLiteral("FH")), QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 123)));
    // fraccion counts ten-thousandths of a second since midnight: 10 h is 360,000,000, plus 1234.
    EXPECT_EQ(ds.marcaTiempo(QStringLiteral("FH")).fraccion(), 360001234u);
    EXPECT_EQ(ds.fechaHora(QStringLiteral("F")), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    const struct {
        const char* columna;
        std::function<void(const QString&)> leer;
    } malos[] = {
        {"MAL", [&](const QString& c) { ds.dinero(c); }},
        {"DBL", [&](const QString& c) { ds.dinero(c); }},
        {"F", [&](const QString& c) { ds.dinero(c); }},
        {"FMAL", [&](const QString& c) { ds.fecha(c); }},
        {"DECI", [&](const QString& c) { ds.fecha(c); }},
        {"ENT", [&](const QString& c) { ds.fechaHora(c); }},
        {"FTXT", [&](const QString& c) { ds.fechaHora(c); }},
    };
    // Each bad read must throw ErrorConversion whose text starts with the column name and a colon:
    // money from comma-decimal text, a double or a date; a date from unparsable text or a decimal;
    // a timestamp from an integer or from date-only text.
    for (const auto& c : malos) {
        SCOPED_TRACE(c.columna);
        try {
            c.leer(QString::fromLatin1(c.columna));
            ADD_FAILURE() << "no ErrorConversion";
        } catch (const ErrorConversion& e) {
            EXPECT_TRUE(e.texto().startsWith(QString::fromLatin1(c.columna) + QLatin1Char(':')))
                << e.texto().toStdString();
        }
    }
    // A free query reads the same way.
    Consulta& q = m.d.Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(select);
    q.abrir();
    // desdeCentimos(123450) is 1234.50, the same value the set read from that text column.
    EXPECT_EQ(q.dinero(QStringLiteral("TXT")), Dinero::desdeCentimos(123450));
    EXPECT_EQ(q.marcaTiempo(QStringLiteral("FH")).texto().toStdString(), "2024-03-01 10:00:00.1234");
    EXPECT_THROW(q.fecha(QStringLiteral("FMAL")), ErrorConversion);
}

TEST_F(ConjuntoDatos_, Windows1252ByteAByteEnLaBase) {
    Modulo m(*base);
    const QString texto = QStringLiteral("ñÑáéíóú¢€");
    m.d.TTransacciones.agregar();
    m.d.TTransacciones.asignar(QStringLiteral("RECARGA_DETALLE"), texto);
    m.d.TTransacciones.publicar();
    // isql shows OCTETS as hex: the bytes as the column holds them.
    EXPECT_EQ(
        ultimaTransaccion(*base, QStringLiteral("cast(RECARGA_DETALLE as varchar(20) character set octets)")),
        u"F1D1E1E9EDF3FAA280");
    // Reopens the set and scans for the text, showing that the stored bytes decode back to the
    // same characters.
    m.d.TTransacciones.reabrir();
    bool visto = false;
    for (; !m.d.TTransacciones.fin(); m.d.TTransacciones.siguiente())
        visto |= m.d.TTransacciones.texto(QStringLiteral("RECARGA_DETALLE")) == texto;
    EXPECT_TRUE(visto);
}

TEST_F(ConjuntoDatos_, BlancosFinalesDeTextoFijoSeQuitan) {
    Modulo m(*base);
    // CONFIG.ESTILO_ENC_1 is CHAR(10) holding "Negrita".
    EXPECT_EQ(m.d.TConfig.texto(QStringLiteral("ESTILO_ENC_1")), u"Negrita");
    // Trailing blanks are removed, but inner spaces such as the one in this model name are kept.
    EXPECT_EQ(m.d.TConfig.texto(QStringLiteral("MODELO_EPSON")), u"TM-T 88");
}

TEST_F(ConjuntoDatos_, DosTransaccionesUnaConexion) {
    Modulo m(*base);
    // A row committed through TGraba is seen by the next select of TLee, which keeps running.
    m.d.TServicios.agregar();
    m.d.TServicios.asignar(QStringLiteral("LLAVE"), QStringLiteral("visible-1"));
    m.d.TServicios.publicar();
    // :llave goes through parameter conversion and is bound by name through setParametro.
    m.d.Query_Lee.setSql(QStringLiteral("select count(*) as N from SERVICIOS_REDIXO where LLAVE = :llave"));
    m.d.Query_Lee.setParametro(QStringLiteral("llave"), QStringLiteral("visible-1"));
    m.d.Query_Lee.abrir();
    EXPECT_EQ(m.d.Query_Lee.entero(QStringLiteral("N")), 1);
    // The read transaction is still active after the write's commit, yet its next select sees the
    // new row.
    EXPECT_TRUE(m.d.TLee.activa());
}

TEST_F(ConjuntoDatos_, TServiciosSeReconsultaTrasPublicar) {
    Modulo m(*base);
    ConjuntoDatos& s = m.d.TServicios;
    int aperturas = 0;
    // Counts each time the set opens, so the single requery after publicar shows as 1.
    QObject::connect(&s, &ConjuntoDatos::abierto, [&] { ++aperturas; });
    s.agregar();
    s.asignar(QStringLiteral("LLAVE"), QStringLiteral("requery"));
    s.asignar(QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Reconsulta"));
    s.publicar();
    EXPECT_EQ(aperturas, 1);
    bool visto = false;
    for (s.primero(); !s.fin(); s.siguiente())
        if (s.texto(QStringLiteral("LLAVE")) == QLatin1String("requery")) {
            visto = true;
            EXPECT_FALSE(
                s.valor(QStringLiteral("CONSECUTIVO_TRANSACCION")).isNull()); // the database's key, read back
            EXPECT_EQ(s.texto(QStringLiteral("TIPO_TRANSACCION")), u"Reconsulta"); // fills the column exactly
        }
    EXPECT_TRUE(visto);
}

TEST_F(ConjuntoDatos_, ConflictoDeBloqueoFallaEnElActo) {
    Modulo m(*base);
    // A row of the ledger, then another connection holding an uncommitted update of it.
    m.d.TCaja_Diaria.agregar();
    m.d.TCaja_Diaria.asignar(QStringLiteral("USUARIO"), QStringLiteral("bloq"));
    m.d.TCaja_Diaria.publicar();
    Modulo otro(*base);
    otro.d.Query_Graba.setSql(QStringLiteral("update CAJA_DIARIA set TURNO = 2 where USUARIO = 'bloq'"));
    otro.d.Query_Graba.ejecutar(); // TGraba of the other connection stays open
    m.d.TCaja_Diaria.cerrar();
    m.d.TCaja_Diaria.setSelect(QStringLiteral("select * from CAJA_DIARIA where USUARIO = 'bloq'"));
    m.d.TCaja_Diaria.abrir();
    m.d.TCaja_Diaria.editar();
    m.d.TCaja_Diaria.asignar(QStringLiteral("TURNO"), 3);
    try {
        m.d.TCaja_Diaria.publicar();
        FAIL() << "the update should have met the lock";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_TRUE(e.conflictoBloqueo()) << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QStringLiteral("lock conflict"), Qt::CaseInsensitive) ||
                    e.texto().contains(QStringLiteral("update conflicts"), Qt::CaseInsensitive))
            << e.texto().toStdString();
    }
    // After the failed post, the write transaction is no longer active.
    EXPECT_FALSE(m.d.TGraba.activa()); // nothing left pending
    // Once the other connection rolls back, TURNO is still its default 1: neither update stuck.
    otro.d.TGraba.revertir();
    EXPECT_EQ(
        base->sql(QStringLiteral("set heading off; select TURNO from CAJA_DIARIA where USUARIO = 'bloq';"))
            .trimmed(),
        u"1");
}

TEST_F(ConjuntoDatos_, ErrorDeSelectLlegaAlLlamador) {
    Modulo m(*base);
    m.d.TServicios.cerrar();
    m.d.TServicios.setSelect(QStringLiteral("select * from NO_EXISTE"));
    try {
        m.d.TServicios.abrir();
        FAIL();
    } catch (const ErrorBaseDatos& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("NO_EXISTE"))) << e.texto().toStdString();
        // The server's SQL code reaches the caller together with a text that names the missing
        // table.
        EXPECT_EQ(e.sqlCode(), -204);
    }
    // A failed open leaves the set inactive.
    EXPECT_FALSE(m.d.TServicios.activo());
}

TEST_F(ConjuntoDatos_, MuchasFilasNoSeLeenAlAbrir) {
    // 200,000 rows are inserted by one execute block in a single isql call.
    base->sql(QStringLiteral(
        "set term ^; execute block as declare i int = 0; begin while (i < 200000) do begin "
        "insert into SERVICIOS_REDIXO(LLAVE, NOMBRE) values(:i, 'Cliente'); i = i + 1; end end^ "
        "set term ;^ commit;"));
    Modulo m(*base);
    ConjuntoDatos& s = m.d.TFiltraServicios;
    EXPECT_EQ(s.filasLeidas(), 1);
    EXPECT_FALSE(s.todoLeido());
    s.irA(99);
    // Opening fetched only one row; irA(99) fetches up to the zero-based row 99, which makes 100
    // rows read.
    EXPECT_EQ(s.filasLeidas(), 100);
    EXPECT_EQ(s.filaActual(), 99);
}
