/*
 * Checks that Sentencia::convertirParametros swaps each named :parameter for a positional ? and
 * returns the names in binding order.
 */
#include "data/Sentencia.h"

#include <gtest/gtest.h>

// Firebird only knows "?": the names are found outside literals, quoted
// identifiers and comments, and bound by position in this order.
TEST(Sentencia, ConvertirParametros) {
    const struct {
        const char* sql;
        const char* convertido;
        const char* nombres; // comma-separated, as bound
    } casos[] = {
        {"select * from T where A = :a", "select * from T where A = ?", "A"},
        {"select ':no' from T where B=:b", "select ':no' from T where B=?", "B"},
        {"select 'it''s :no', :si from T", "select 'it''s :no', ? from T", "SI"},
        {"select '''' || :a || '''' from T", "select '''' || ? || '''' from T", "A"},
        {"select \"A:B\", \"x\"\"y:z\" from T where C = :c",
         "select \"A:B\", \"x\"\"y:z\" from T where C = ?", "C"},
        {"select 1 -- :no y 'tampoco\nfrom T where A = :a", "select 1 -- :no y 'tampoco\nfrom T where A = ?",
         "A"},
        {"select /* :no\n 'x */ 1 from T where A = :a", "select /* :no\n 'x */ 1 from T where A = ?", "A"},
        {"where A = :x or B = :X or C = :y", "where A = ? or B = ? or C = ?", "X,X,Y"},
        {"select A::integer, :b::integer from T", "select A::integer, ?::integer from T", "B"},
        {"values(:vTICKET, :v_2, :nro_caja1)", "values(?, ?, ?)", "VTICKET,V_2,NRO_CAJA1"},
        {"where COMPUTADORA = :compu", "where COMPUTADORA = ?", "COMPU"},
        {"select ':' from T where A = :", "select ':' from T where A = :", ""},
        {"select 1 from T -- :fin", "select 1 from T -- :fin", ""},
        {"select 1 /* sin cerrar :x", "select 1 /* sin cerrar :x", ""},
    };
    // Traced from the table: names come back upper-cased; a repeated name is listed once per use
    // (X,X,Y); a double-colon cast is left alone; a lone colon, a trailing line comment or an
    // unclosed block comment yields no parameter.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        QStringList nombres;
        EXPECT_EQ(Sentencia::convertirParametros(QString::fromLatin1(c.sql), &nombres).toStdString(),
                  c.convertido);
        EXPECT_EQ(nombres.join(QLatin1Char(',')).toStdString(), c.nombres);
    }
}
