/*
 * Checks how Dinero reads money text: rounding to centimos when formatted, what it refuses, exact
 * four-decimal sums, and grouping that is only accepted in groups of three for the given regional
 * format. Each case is a small table walked in a loop, with SCOPED_TRACE naming the input that
 * failed.
 */
#include "common/Dinero.h"

#include <gtest/gtest.h>

TEST(Dinero, LeeYRedondeaACentimos) {
    const struct {
        const char* texto;
        const char* formateado;
    } casos[] = {
        {"12.345", "12.35"},      {"12.344", "12.34"},  {"0.005", "0.01"},
        {"-0.005", "-0.01"},      {"1500", "1,500.00"}, {"1234567.5", "1,234,567.50"},
        {"1,234.56", "1,234.56"}, {" 7 ", "7.00"},      {"0.00005", "0.00"},
        {"-12.345", "-12.35"},    {".5", "0.50"},       {"999999999.995", "1,000,000,000.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto d = Dinero::leer(QString::fromLatin1(c.texto));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->formatear(), QString::fromLatin1(c.formateado));
    }
}

TEST(Dinero, RechazaLoQueNoEsNumero) {
    // Exponents, a lone sign or point, a leading comma and a twenty-digit amount are refused
    // rather than read in part.
    for (const char* t : {"", " ", "abc", "1.2.3", "12a", "-", ".", ",5", "1e5", "99999999999999999999"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(Dinero::leer(QString::fromLatin1(t)).has_value());
    }
}

TEST(Dinero, CuatroDecimalesSinPerdida) {
    const auto a = *Dinero::leer(u"0.1");
    const auto b = *Dinero::leer(u"0.2");
    // Decimal units add exactly: 0.1 + 0.2 equals 0.3, unlike binary floating point.
    EXPECT_EQ(a + b, *Dinero::leer(u"0.3"));
    // Units are ten-thousandths: 1.23456 rounds its fifth decimal to give 12346.
    EXPECT_EQ(Dinero::leer(u"1.23456")->unidades(), 12346);
    // The plain text drops trailing zeros and grouping: 1234567.5 stays "1234567.5".
    EXPECT_EQ(Dinero::leer(u"1500")->textoPlano(), u"1500");
    EXPECT_EQ(Dinero::leer(u"1234567.5")->textoPlano(), u"1234567.5");
    EXPECT_EQ(Dinero::desdeColones(1000).centimos(), 100000);
}

// A separator out of its place is another convention, not grouping: read as
// grouping, "1500,50" would become 150,050.00.
TEST(Dinero, AgrupacionSoloEnGruposDeTres) {
    const FormatoRegional punto; // "." decimals, "," grouping
    FormatoRegional coma;
    coma.separadorDecimal = QLatin1Char(',');
    coma.separadorMiles = QLatin1Char('.');
    const struct {
        const char* texto;
        const FormatoRegional& formato;
        const char* plano; // nullptr: refused
    } casos[] = {
        {"1,500.50", punto, "1500.5"},  {"1500.50", punto, "1500.5"}, {"1,234,567", punto, "1234567"},
        {"-1,234.5", punto, "-1234.5"}, {"999,999", punto, "999999"}, {"1.500,50", coma, "1500,5"},
        {"1500,50", punto, nullptr},    {"0,05", punto, nullptr},     {"1,2,3", punto, nullptr},
        {"1,50", punto, nullptr},       {"15,00.5", punto, nullptr},  {",100", punto, nullptr},
        {"1,,000", punto, nullptr},     {"1,000,", punto, nullptr},   {"1,0000", punto, nullptr},
        {"1234,567", punto, nullptr},   {"1,234,56", punto, nullptr}, {"-,100", punto, nullptr},
        {"1500.50", coma, nullptr},     {"1.5", coma, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " con decimal '" +
                     QString(c.formato.separadorDecimal).toStdString() + "'");
        const auto d = Dinero::leer(QString::fromLatin1(c.texto), c.formato);
        if (!c.plano) {
            // The message is only built when the check fails, that is when d holds a value, so d
            // may be dereferenced here.
            EXPECT_FALSE(d.has_value()) << d->textoPlano(c.formato).toStdString();
            continue;
        }
        ASSERT_TRUE(d.has_value());
        // The plain text uses the format's decimal separator: "1.500,50" read with comma decimals
        // gives "1500,5".
        EXPECT_EQ(d->textoPlano(c.formato).toStdString(), c.plano);
    }
}
