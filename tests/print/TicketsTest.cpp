/*
 * Tests the ticket printers: fresh top-up tickets (EmitirTicket), top-up reprints from a stored
 * row, phone and electricity receipts, and the helpers that format their amounts, months, dates
 * and choice of receipt. The Tickets fixture gives each test a file path inside a fresh temporary
 * directory to use as the port. Each printing call writes to that path, and the test reads the
 * file back. It then compares the whole output with a golden file, or checks it line by line. The
 * row and settings builders fix every value that is not under test, and momentoFijo fixes the
 * time, so the output is repeatable.
 */
#include "common/Dinero.h"
#include "common/Errores.h"
#include "print/Alineacion.h"
#include "print/TicketRecarga.h"
#include "print/TicketServicio.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "ApoyoImpresion.h"

namespace {
// Only the two header styles vary; the network user, entity name and entity code are fixed, so the
// lines printed from them match across cases. Both styles default to empty, which prints plain
// headers.
AjustesTicket ajustes(const QString& estilo1 = {}, const QString& estilo2 = {}) {
    AjustesTicket a;
    a.estiloEncabezado1 = estilo1;
    a.estiloEncabezado2 = estilo2;
    a.usuarioRed = QStringLiteral("tienda01");
    a.nombreEntidad = QStringLiteral("Abarrotes José");
    a.entidad = QStringLiteral("ENT-0042");
    return a;
}

// The logged-in user and the moment are fixed, so only the operator, amount text, phone and
// consecutive number change from case to case.
DatosTicketRecarga recarga(int operador, const QString& monto, const QString& telefono,
                           qlonglong consecutivo) {
    DatosTicketRecarga d;
    d.operador = operador;
    d.monto = monto;
    d.telefono = telefono;
    d.consecutivo = consecutivo;
    d.usuarioLogueado = QStringLiteral("Peña");
    d.momento = momentoFijo();
    return d;
}

// A stored top-up as the data module hands it over: typed values.
QVariantHash filaRecarga() {
    // The amount is Dinero built from cents: 123456750 cents is 1234567.50, just as 150025 prints
    // as "1500.25" in the amount test below.
    return {{"COD_SERVICIO", qlonglong(3)},
            {"MONTO", QVariant::fromValue(Dinero::desdeCentimos(123456750))},
            {"FECHA", QDateTime(QDate(2024, 2, 28), QTime(9, 15))},
            {"USUARIO_LOGUEADO", QStringLiteral("Muñoz")},
            {"TELEFONO", qlonglong(60001234)},
            {"COMPROBANTE", qlonglong(77)}};
}

// Every value is text, as with a service row. The month is the only argument: "3" is a month
// number and "201403" is a YYYYMM period, which mesAlCobro prints as "03/2014".
QVariantHash filaTelefono(const char* mes) {
    return {{"NUMERO_RECIBO", "R-556677"},
            {"NOMBRE", QStringLiteral("María Peña")},
            {"NUMERO", "22334455"},
            {"MES_COBRO", mes},
            {"FECHA_LECTURA", "15/02/2024"},
            {"FECHA_VENCIMIENTO", "10/03/2024"},
            {"TARIFA_BASICA", "1500"},
            {"EXCEDENTE", "1234567.5"},
            {"INTERURBANO", "0"},
            {"INTERNACIONAL", "12.3"},
            {"CARGOS_FIJOS", "250.00"},
            {"OTROS_CARGOS", "0.05"},
            {"NUEVE_ONCE", "45"},
            {"CELULAR_PLENO", "999999.99"},
            {"CELULAR_REDUCIDO", "100"},
            {"MONTO_CREDITO", "0"},
            {"IMPUESTO", "1300"},
            {"MONTO", "11500"}};
}

// FECHA_DESDE is the only argument: "20240115" is the network's YYYYMMDD form, and "" lets the
// reversal golden show an empty start date.
QVariantHash filaElectricidad(const char* desde) {
    return {{"NUMERO_RECIBO", "E-9001"},
            {"NISE", "3001234"},
            {"NOMBRE", QStringLiteral("José Ñíguez")},
            {"CLIENTE_REDIXO", "C-778899"},
            {"LOCALIZADOR", "1-02-03-0404"},
            {"MEDIDOR", "M 55"},
            {"FACTURA", "FAC-2024-0002"},
            {"PERIODO", "02/2024"},
            {"FECHA_VENCIMIENTO", "10/03/2024"},
            {"CONSUMO", "245"},
            {"FECHA_DESDE", desde},
            {"FECHA_HASTA", "20240214"},
            {"LECTURA_ANTERIOR", "10234"},
            {"LECTURA_ACTUAL", "10479"},
            {"MONTO_FACTURADO", "1234567.5"},
            {"IMPUESTO", "1500"},
            {"IMPUESTO_BOMBEROS", "37.8"},
            {"MONTO", "1236105.30"}};
}

// puerto_ must stay declared after dir_, because its initializer calls dir_.filePath. Members
// initialize in declaration order, so swapping them would read an unconstructed directory.
class Tickets : public ::testing::Test {
protected:
    // Runs the printing callback against the port path, then returns whatever bytes it wrote. If
    // the callback throws, the exception leaves here before the file is read.
    QByteArray imprimir(const std::function<void(const QString&)>& ticket) {
        ticket(puerto_);
        return leerArchivo(puerto_);
    }
    // The lines keep their "\r\n" endings, as every expected value compared against them shows.
    QList<QByteArray> lineas(const std::function<void(const QString&)>& ticket) {
        return lineasDe(imprimir(ticket));
    }

    QTemporaryDir dir_;
    const QString puerto_ = dir_.filePath(QStringLiteral("TICKET.TXT"));
};
} // namespace

// Each case's whole output must match its golden file byte for byte. This covers both header
// styles, reprints, month numbers against periods, and payments against reversals.
TEST_F(Tickets, CoincidenConLosArchivosDeReferencia) {
    const struct {
        const char* golden;
        std::function<void(const QString&)> ticket;
    } casos[] = {
        {"recarga_simple.bin",
         [](const QString& p) { EmitirTicket(p, recarga(0, "1000", "88887777", 4521), ajustes()); }},
        {"recarga_negrita.bin",
         [](const QString& p) {
             EmitirTicket(p, recarga(1, "1500", "70001234", 4522), ajustes("Negrita", "Negrita"));
         }},
        {"reimpresion_recarga.bin",
         [](const QString& p) {
             // The lowercase second style takes the plain path, because only the exact spelling
             // "Negrita" is styled, as the next test shows.
             imprimirReimpresionRecarga(p, filaDe(filaRecarga()), ajustes("Negrita", "negrita"));
         }},
        {"telefono_pago.bin",
         [](const QString& p) {
             imprimirTicketTelefono(p, filaDe(filaTelefono("3")), "ENT-0042", false, momentoFijo());
         }},
        {"telefono_reversion.bin",
         [](const QString& p) {
             imprimirTicketTelefono(p, filaDe(filaTelefono("201403")), "ENT-0042", true, momentoFijo());
         }},
        {"electricidad_pago.bin",
         [](const QString& p) {
             imprimirTicketElectricidad(p, filaDe(filaElectricidad("20240115")), "ENT-0042", false,
                                        momentoFijo());
         }},
        {"electricidad_reversion.bin",
         [](const QString& p) {
             // An empty start date in the reversal case checks that a missing date prints nothing
             // after its label.
             imprimirTicketElectricidad(p, filaDe(filaElectricidad("")), "ENT-0042", true, momentoFijo());
         }},
    };
    // SCOPED_TRACE names the golden file, so a mismatch points to its case.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        EXPECT_TRUE(mismosBytes(imprimir(c.ticket), golden(c.golden)));
    }
}

// Only the exact string "Negrita" styles the first header. Other capitalisations, leading or
// trailing spaces, an empty style and any other word all give the plain centred line. In the
// styled line, bytes go in front of the title inside the centred text, and more bytes go just
// before the CRLF.
TEST_F(Tickets, SoloNegritaExactoDaEncabezadoConEstilo) {
    const QByteArray plano = Centrado("ICE Kolbi Prepago") + "\r\n";
    const QByteArray conEstilo = Centrado("\x1B\x21\x10ICE Kolbi Prepago") + "\x1B\x21\x01\r\n";
    const struct {
        const char* estilo;
        QByteArray linea1;
    } casos[] = {{"Negrita", conEstilo}, {"negrita", plano}, {"NEGRITA", plano}, {"Negrita ", plano},
                 {" Negrita", plano},    {"", plano},        {"Normal", plano}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estilo);
        const auto ls = lineas(
            [&](const QString& p) { EmitirTicket(p, recarga(0, "1000", "88887777", 1), ajustes(c.estilo)); });
        // A top-up ticket here is always 30 lines. The ASSERT ends the case before the indexing
        // below could run past the end.
        ASSERT_EQ(ls.size(), 30);
        EXPECT_EQ(ls[0], c.linea1);
        EXPECT_EQ(ls[1], Centrado("Monto de Recarga: \x9B"
                                  "1000") +
                             "\r\n"); // ESTILO_ENC_2 empty
    }
}

// Fresh tickets pick the title from the operator (0, 1, 2), and reprints pick it from COD_SERVICIO
// (1, 2, 3). The other values tried (7 or -1 for the operator, 0 or null for the code) all fall
// back to "Full Movil Prepago".
TEST_F(Tickets, TituloPorOperadorYPorCodigoDeServicio) {
    const struct {
        int operador;
        QVariant codServicio;
        const char* titulo;
    } casos[] = {
        {0, qlonglong(1), "ICE Kolbi Prepago"},  {1, qlonglong(2), "Tuyo Prepago"},
        {2, qlonglong(3), "Full Movil Prepago"}, {7, qlonglong(0), "Full Movil Prepago"},
        {-1, QVariant(), "Full Movil Prepago"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        const QByteArray esperado = Centrado(c.titulo) + "\r\n";
        EXPECT_EQ(lineas([&](const QString& p) {
                      EmitirTicket(p, recarga(c.operador, "100", "1", 1), ajustes());
                  })[0],
                  esperado);
        // The same stored row with only COD_SERVICIO replaced, so the reprint's first line must
        // equal the fresh ticket's.
        QVariantHash fila = filaRecarga();
        fila["COD_SERVICIO"] = c.codServicio;
        EXPECT_EQ(
            lineas([&](const QString& p) { imprimirReimpresionRecarga(p, filaDe(fila), ajustes()); })[0],
            esperado);
    }
}

TEST_F(Tickets, ElMontoSeImprimeComoEstaEnLaRecargaYEnDecimalSimpleEnLaReimpresion) {
    // The amount box is free text: whatever it shows goes after the sign.
    EXPECT_EQ(
        lineas([](const QString& p) { EmitirTicket(p, recarga(0, " 2 500,00 ", "1", 1), ajustes()); })[1],
        Centrado("Monto de Recarga: \x9B 2 500,00 ") + "\r\n");

    // The reprint prints the stored amount as a plain decimal. Whole colones drop the decimals
    // (1000), cents keep two (1500.25), the text "1000.00" becomes "1000", and a null amount
    // prints nothing after the sign.
    const struct {
        QVariant monto;
        const char* impreso;
    } casos[] = {
        {QVariant::fromValue(Dinero::desdeColones(1000)), "1000"},
        {QVariant::fromValue(Dinero::desdeCentimos(150025)), "1500.25"},
        {QStringLiteral("1000.00"), "1000"},
        {QVariant(), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.impreso);
        QVariantHash fila = filaRecarga();
        fila["MONTO"] = c.monto;
        EXPECT_EQ(
            lineas([&](const QString& p) { imprimirReimpresionRecarga(p, filaDe(fila), ajustes()); })[1],
            Centrado(QByteArray("Monto de Recarga: \x9B") + c.impreso) + "\r\n");
    }
}

// The receipts are checked for both services. A payment and its reversal differ only at index 3:
// the payment prints "  " there and the reversal prints "** REVERSION **".
TEST_F(Tickets, LaReversionSoloCambiaLaLinea4) {
    for (bool electricidad : {false, true}) {
        SCOPED_TRACE(electricidad);
        const auto ticket = [&](bool reversion) {
            return lineas([&](const QString& p) {
                if (electricidad)
                    imprimirTicketElectricidad(p, filaDe(filaElectricidad("20240115")), "E", reversion,
                                               momentoFijo());
                else
                    imprimirTicketTelefono(p, filaDe(filaTelefono("3")), "E", reversion, momentoFijo());
            });
        };
        const auto pago = ticket(false), reversion = ticket(true);
        // Electricity receipts are 47 lines and phone receipts 48. Equal sizes are asserted first,
        // so the loop below can index both.
        ASSERT_EQ(pago.size(), electricidad ? 47 : 48);
        ASSERT_EQ(reversion.size(), pago.size());
        EXPECT_EQ(pago[3], "  \r\n");
        EXPECT_EQ(reversion[3], "** REVERSION **\r\n");
        for (qsizetype i = 0; i < pago.size(); ++i)
            if (i != 3) {
                EXPECT_EQ(pago[i], reversion[i]) << "line " << i + 1;
            }
    }
}

// montoTicket right-aligns the sign byte and the grouped amount to 19 bytes. For example, "1500"
// becomes "1,500.00" (8 chars), which with the sign is 9 bytes, so 10 spaces go in front. A
// 19-byte result gets no padding. Empty, null, letters, two dots or trailing words throw
// ErrorConversion, and its text names the column.
TEST(MontoTicket, FormatoConSignoAlineadoA19OErrorQueNombraLaColumna) {
    const struct {
        QVariant valor;
        QByteArray esperado; // empty: a conversion error
    } casos[] = {
        {"1500", QByteArray(10, ' ') + "\x9B"
                                       "1,500.00"},
        {"1234567.5", QByteArray(6, ' ') + "\x9B"
                                           "1,234,567.50"},
        {"0", QByteArray(14, ' ') + "\x9B"
                                    "0.00"},
        {" 12.345 ", QByteArray(13, ' ') + "\x9B"
                                           "12.35"}, // rounded half away from zero
        {"-75.5", QByteArray(12, ' ') + "\x9B"
                                        "-75.50"},
        {"123456789012.34", "\x9B"
                            "123,456,789,012.34"}, // 19 bytes: no room, no padding
        {QVariant::fromValue(Dinero::desdeColones(1500)), QByteArray(10, ' ') + "\x9B"
                                                                                "1,500.00"},
        {"", {}},
        {QVariant(), {}},
        {"abc", {}},
        {"1.2.3", {}},
        {"1500 colones", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        const FilaTicket fila = filaDe({{"MONTO", c.valor}});
        // A non-empty expected value marks a case that must succeed. An empty one marks a case
        // that must throw.
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(montoTicket(fila, QStringLiteral("MONTO")), c.esperado);
            continue;
        }
        try {
            montoTicket(fila, QStringLiteral("MONTO"));
            // Reached only when the call returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const ErrorConversion& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("MONTO"))) << e.what();
        }
    }
}

// Integers 1 to 12, with or without a leading zero, give the Spanish month name. Any other integer
// gives an empty string. Text that is not an integer (empty, a word, a decimal, trailing letters)
// throws.
TEST(NombreMes, MesesDel1Al12YVacioParaOtroEntero) {
    const struct {
        const char* mes;
        const char* nombre; // nullptr: not an integer
    } casos[] = {
        {"1", "Enero"},  {"3", "Marzo"},    {"9", "Septiembre"}, {"12", "Diciembre"},
        {"03", "Marzo"}, {"0", ""},         {"13", ""},          {"-1", ""},
        {"", nullptr},   {"tres", nullptr}, {"3.0", nullptr},    {"3a", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mes);
        if (c.nombre)
            EXPECT_EQ(NombreMes(QString::fromLatin1(c.mes)), QString::fromLatin1(c.nombre));
        else
            EXPECT_THROW(NombreMes(QString::fromLatin1(c.mes)), ErrorConversion);
    }
}

// The stored period YYYYMM prints as the electricity receipt prints its
// period, MM/YYYY; the other forms keep NombreMes's rules.
TEST(MesAlCobro, PeriodoDeLaRedComoMesYAnioYVacioSiFalta) {
    // A six-digit period with month 13 or 00 prints nothing. So does a blank value, and so does
    // "2014031", an integer outside 1 to 12. "MARZO" and "2014-03" are not integers, so they
    // throw.
    const struct {
        const char* mes;
        const char* impreso; // nullptr: a conversion error
    } casos[] = {
        {"201403", "03/2014"},
        {"201412", "12/2014"},
        {"201413", ""},
        {"201400", ""},
        {"", ""},
        {"  ", ""},
        {"3", "Marzo"},
        {"13", ""},
        {"2014031", ""},
        {"MARZO", nullptr},
        {"2014-03", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mes);
        if (c.impreso)
            EXPECT_EQ(mesAlCobro(QString::fromLatin1(c.mes)), QString::fromLatin1(c.impreso));
        else
            EXPECT_THROW(mesAlCobro(QString::fromLatin1(c.mes)), ErrorConversion);
    }
}

// Dates print as stored or rewritten from the network's YYYYMMDD; a missing
// one, or what rewriting a missing one left behind, prints nothing.
TEST(FechaPeriodo, ReordenaLaFechaDeLaRedYNoDejaPedazosDeFecha) {
    // fechaPeriodo rewrites an eight-digit YYYYMMDD as DD/MM/YYYY, for example "20240115" to
    // "15/01/2024", while fechaTicket leaves it as stored. Both give empty for blanks and for the
    // slash-only or slash-led remnants listed, and both pass 4- and 10-digit texts through
    // unchanged.
    const struct {
        const char* texto;
        const char* periodo; // fechaPeriodo
        const char* fecha;   // fechaTicket
    } casos[] = {{"20240115", "15/01/2024", "20240115"},
                 // what a payment stores: already day/month/year, printed as it stands
                 {"01/02/2014", "01/02/2014", "01/02/2014"},
                 {"03/2014", "03/2014", "03/2014"},
                 {"", "", ""},
                 {" ", "", ""},
                 {"/", "", ""},
                 {"//", "", ""},
                 {"////", "", ""},
                 {"/2014", "", ""},
                 {"/03/2014", "", ""},
                 {"2024", "2024", "2024"},
                 {"2024011599", "2024011599", "2024011599"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(fechaPeriodo(QString::fromLatin1(c.texto)), QString::fromLatin1(c.periodo));
        EXPECT_EQ(fechaTicket(QString::fromLatin1(c.texto)), QString::fromLatin1(c.fecha));
    }
}

// Every date and period line of both receipts, with nothing stored or only
// the separators a rewrite left: the label and nothing after it.
TEST_F(Tickets, FechasQueFaltanSalenVacias) {
    // Three ways a date can be missing: null, an empty string, and the "//" a rewrite of an empty
    // date leaves.
    for (const QVariant& falta : {QVariant(), QVariant(QStringLiteral("")), QVariant(QStringLiteral("//"))}) {
        SCOPED_TRACE(falta.isNull() ? std::string("NULL") : falta.toString().toStdString());
        QVariantHash tel = filaTelefono("3");
        for (const char* c : {"MES_COBRO", "FECHA_LECTURA", "FECHA_VENCIMIENTO"})
            tel[c] = falta;
        const auto t = lineas(
            [&](const QString& p) { imprimirTicketTelefono(p, filaDe(tel), "E", false, momentoFijo()); });
        ASSERT_EQ(t.size(), 48);
        // Indexes 14 to 16 are the phone receipt's month, reading and due-date lines; each must
        // end right after its label.
        EXPECT_EQ(t.mid(14, 3),
                  (QList<QByteArray>{"Mes al Cobro: \r\n", "Fecha Letura: \r\n", "Vencimiento:  \r\n"}));
        QVariantHash ele = filaElectricidad("20240115");
        for (const char* c : {"PERIODO", "FECHA_VENCIMIENTO", "FECHA_DESDE", "FECHA_HASTA"})
            ele[c] = falta;
        const auto e = lineas(
            [&](const QString& p) { imprimirTicketElectricidad(p, filaDe(ele), "E", false, momentoFijo()); });
        ASSERT_EQ(e.size(), 47);
        EXPECT_EQ(e.mid(17, 2), (QList<QByteArray>{"Ano-Mes Facturado:  \r\n", "Fecha Vencimiento:  \r\n"}));
        EXPECT_EQ(e.mid(20, 2), (QList<QByteArray>{"Servicio desde:     \r\n", "Servicio hasta:     \r\n"}));
    }
}

// A column that does not convert stops the ticket at its line; the lines before
// it are already on the port.
TEST_F(Tickets, UnaColumnaQueNoConvierteDetieneElTicketEnSuLinea) {
    // lineasAntes is how many complete lines reach the port before the failing column's line,
    // which is one past it.
    const struct {
        const char* columna;
        const char* valor;
        int lineasAntes;
        bool electricidad;
    } casos[] = {
        {"MES_COBRO", "x", 14, false},         // line 15
        {"EXCEDENTE", "abc", 19, false},       // line 20
        {"MONTO", "", 30, false},              // line 31
        {"MONTO_FACTURADO", "1,2x", 25, true}, // line 26
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        QVariantHash fila = c.electricidad ? filaElectricidad("20240115") : filaTelefono("3");
        // Only the named column gets the bad value, so every line before it prints exactly as in
        // the golden payment.
        fila[c.columna] = c.valor;
        try {
            if (c.electricidad)
                imprimirTicketElectricidad(puerto_, filaDe(fila), "ENT-0042", false, momentoFijo());
            else
                imprimirTicketTelefono(puerto_, filaDe(fila), "ENT-0042", false, momentoFijo());
            ADD_FAILURE() << "no error";
        } catch (const ErrorConversion& e) {
            EXPECT_TRUE(e.texto().contains(QLatin1StringView(c.columna))) << e.what();
            // The error keeps the offending text unchanged, so it can be reported as stored.
            EXPECT_EQ(e.original(), QLatin1StringView(c.valor));
        }
        // The file is read after the exception. It must equal the golden's first lineasAntes
        // lines, so each earlier line is written before the failing one is converted.
        const auto escritas = lineasDe(leerArchivo(puerto_));
        const auto completas =
            lineasDe(golden(c.electricidad ? "electricidad_pago.bin" : "telefono_pago.bin"));
        ASSERT_EQ(escritas.size(), c.lineasAntes);
        EXPECT_EQ(escritas, completas.mid(0, c.lineasAntes));
    }
}

// Only a payment or reversal the network applied (code 0) has a receipt.
TEST(TicketDeFila, PagosYReversionesAplicadasDe25Y27) {
    // Both "0" and "00" count as applied. Service and type must match exactly: "pago", "25 " and
    // "Reversion " give NoDisponible. A null service gives Ninguno whatever the rest is. The type
    // is judged before the error code, which is why Reconsulta with a null code is NoDisponible
    // rather than SinDesenlace. For a payment or reversal, a null code gives SinDesenlace, and any
    // other code that is not zero, such as "", "09" or "0a", gives NoCompletada.
    const struct {
        QVariant servicio;
        QVariant tipo;
        QVariant codError;
        TicketServicio ticket;
    } casos[] = {
        {"25", "Pago", "00", TicketServicio::Telefono},
        {"25", "Reversion", "0", TicketServicio::TelefonoReversion},
        {"27", "Pago", "0", TicketServicio::Electricidad},
        {"27", "Reversion", "00", TicketServicio::ElectricidadReversion},
        {QVariant(), "Pago", "00", TicketServicio::Ninguno},
        {QVariant(), QVariant(), QVariant(), TicketServicio::Ninguno},
        {"25", "Consulta", "00", TicketServicio::NoDisponible},
        {"25", "CnsltPago", "00", TicketServicio::NoDisponible},
        {"27", "Reconsulta", "00", TicketServicio::NoDisponible},
        {"27", "Reconsulta", QVariant(), TicketServicio::NoDisponible},
        {"21", "Pago", "00", TicketServicio::NoDisponible},
        {"25", "pago", "00", TicketServicio::NoDisponible},
        {"25 ", "Pago", "00", TicketServicio::NoDisponible},
        {"27", "Reversion ", "00", TicketServicio::NoDisponible},
        {"25", QVariant(), "00", TicketServicio::NoDisponible},
        // refused by the network
        {"25", "Pago", "09", TicketServicio::NoCompletada},
        {"27", "Reversion", "14", TicketServicio::NoCompletada},
        {"25", "Reversion", "10", TicketServicio::NoCompletada},
        {"27", "Pago", "", TicketServicio::NoCompletada},
        {"25", "Pago", "0a", TicketServicio::NoCompletada},
        // no answer: the outcome is not known yet
        {"25", "Pago", QVariant(), TicketServicio::SinDesenlace},
        {"27", "Reversion", QVariant(), TicketServicio::SinDesenlace},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servicio.toString().toStdString() + "/" + c.tipo.toString().toStdString() + "/" +
                     c.codError.toString().toStdString());
        EXPECT_EQ(ticketDeFila(c.servicio, c.tipo, c.codError), c.ticket);
    }
}
