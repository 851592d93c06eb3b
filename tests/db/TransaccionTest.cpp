/*
 * Tests transaction scopes over one test database shared by the whole suite. Escritura commits
 * only when asked. CierreConsulta closes its query even when a read throws. A transaction that
 * goes out of scope rolls back. SetUpTestSuite creates the base and TearDownTestSuite frees it, so
 * rows stay between tests and each test uses its own USUARIO values. cuantos counts CAJA_DIARIA
 * rows per user through isql, and insertar adds one row through a Consulta.
 */
#include "BaseDePrueba.h"
#include "common/Errores.h"
#include "data/Escritura.h"
#include "data/TRDatos.h"

#include <gtest/gtest.h>

namespace {
QString cuantos(const BaseDePrueba& b, const QString& usuario) {
    return b
        .sql(QStringLiteral("set heading off; select count(*) from CAJA_DIARIA where USUARIO = '%1';")
                 .arg(usuario))
        .trimmed();
}

void insertar(Consulta& q, const QString& usuario) {
    q.setSql(QStringLiteral("insert into CAJA_DIARIA(FECHA_HORA, USUARIO) values(current_timestamp, :u)"));
    q.setParametro(QStringLiteral("u"), usuario);
    q.ejecutar();
}
} // namespace

class Transaccion_ : public ::testing::Test {
protected:
    static void SetUpTestSuite() { base = new BaseDePrueba(); }
    static void TearDownTestSuite() { delete base; }
    static BaseDePrueba* base;
};
BaseDePrueba* Transaccion_::base = nullptr;

TEST_F(Transaccion_, EscrituraConfirmaSoloSiSeLePide) {
    enum class Fin { Confirma, Excepcion, SaleSinConfirmar };
    const struct {
        const char* usuario;
        Fin fin;
        const char* filas;
    } casos[] = {{"confirma", Fin::Confirma, "1"},
                 {"excepcion", Fin::Excepcion, "0"},
                 {"sinconfirmar", Fin::SaleSinConfirmar, "0"}};
    ModuloDePrueba m(*base);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        const QString usuario = QString::fromLatin1(c.usuario);
        m.d.TGraba.confirmar(); // stopped: the scope must start it
        try {
            Escritura escritura(m.d.TGraba);
            EXPECT_TRUE(m.d.TGraba.activa());
            insertar(m.d.Query_Graba, usuario);
            // The throw is caught only after the block, so Escritura has already been destroyed
            // before the checks below.
            if (c.fin == Fin::Excepcion) throw ErrorConversion(QStringLiteral("a mitad"));
            if (c.fin == Fin::Confirma) escritura.confirmar();
        } catch (const ErrorConversion&) {
        }
        // All three endings leave the transaction stopped; only the explicit confirm leaves a row,
        // so the expected counts are 1, 0 and 0.
        EXPECT_FALSE(m.d.TGraba.activa());
        EXPECT_EQ(cuantos(*base, usuario), QString::fromLatin1(c.filas));
    }
}

TEST_F(Transaccion_, CierreConsultaCierraTambienAlFallarLaLectura) {
    ModuloDePrueba m(*base);
    Consulta& q = m.d.Query_Lee;
    try {
        CierreConsulta cierre(q);
        q.setSql(QStringLiteral("select NOMBRE from USUARIOS"));
        q.abrir();
        ASSERT_TRUE(q.activa());
        // Reading a column the select lacks throws ErrorBaseDatos, which unwinds through
        // CierreConsulta; FAIL is reached only if nothing is thrown.
        q.campo(QStringLiteral("NO_EXISTE"));
        FAIL() << "the column does not exist";
    } catch (const ErrorBaseDatos&) {
    }
    EXPECT_FALSE(q.activa());
}

// A transaction's owner going away undoes its work; only the data module, at the
// run's end, commits what is still pending.
TEST_F(Transaccion_, AlDestruirseRevierteSalvoElModuloDeDatos) {
    {
        ModuloDePrueba m(*base);
        {
            // This transaction is started but never committed, so its insert is gone once the
            // block ends. The Query_Graba insert below has no commit of its own, yet it is counted
            // after the module is destroyed.
            Transaccion propia(QStringLiteral("propia"), m.d.dbPVentas);
            propia.iniciar();
            Consulta q(propia);
            insertar(q, QStringLiteral("huerfana"));
        }
        insertar(m.d.Query_Graba, QStringLiteral("pendiente"));
    }
    EXPECT_EQ(cuantos(*base, QStringLiteral("huerfana")), u"0");
    EXPECT_EQ(cuantos(*base, QStringLiteral("pendiente")), u"1");
}
