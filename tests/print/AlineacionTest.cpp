/*
 * Checks the two padding helpers used on printed text, with every byte counted as one column,
 * control bytes included: Centrado on a 40-column line and AlinearDerecha to 19 columns.
 */
#include "print/Alineacion.h"

#include <gtest/gtest.h>

#include "ApoyoImpresion.h"

// The expected padding is (40 - length) / 2 spaces, as in 17 bytes giving 23 / 2 = 11, and none
// once the text reaches or passes 40.
TEST(Centrado, PoneDelanteLaMitadDeLoQueFaltaSinCortar) {
    const QByteArray negrita = QByteArray("\x1B\x21\x10") + "ICE Kolbi Prepago";
    const struct {
        QByteArray texto;
        int espacios;
    } casos[] = {
        {"ICE Kolbi Prepago", 11}, // 17 bytes
        {negrita, 10},             // 20: the mode bytes count as columns
        {QByteArray(33, 'x'), 3},
        {QByteArray(38, 'x'), 1},
        {QByteArray(39, 'x'), 0}, // (40 - 39) / 2 truncates to 0
        {QByteArray(40, 'x'), 0},
        {QByteArray(45, 'x'), 0}, // longer than the paper: left whole
        {"", 20},
        {"\x9B", 19}, // the currency byte is one column
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(visible(c.texto));
        EXPECT_EQ(Centrado(c.texto), QByteArray(c.espacios, ' ') + c.texto);
    }
}

// Trimmed text under 19 bytes is padded on the left to 19, so the 10-byte amount with its leading
// byte gets 9 spaces; text of 19 bytes or more comes back trimmed only.
TEST(AlinearDerecha, RecortaBlancosYControlesYRellenaHasta19) {
    const QByteArray largo = "1234567890123456789012345";
    const struct {
        QByteArray texto;
        QByteArray esperado;
    } casos[] = {
        {"\x9B"
         "12,345.00",
         QByteArray(9, ' ') + "\x9B"
                              "12,345.00"},
        {"\x9B"
         "1,500.00",
         QByteArray(10, ' ') + "\x9B"
                               "1,500.00"},
        {"\x9B"
         "1,234,567.50",
         QByteArray(6, ' ') + "\x9B"
                              "1,234,567.50"},
        {"  \t1.00\r\n", QByteArray(15, ' ') + "1.00"}, // bytes <= 0x20 go, both ends
        {"\x01\x1F"
         "x"
         "\x20",
         QByteArray(18, ' ') + "x"},
        {QByteArray(18, '9'), " " + QByteArray(18, '9')},
        {QByteArray(19, '9'), QByteArray(19, '9')},
        {"  " + largo + "  ", largo}, // 25 bytes: trimmed, never cut
        {"", QByteArray(19, ' ')},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(visible(c.texto));
        EXPECT_EQ(AlinearDerecha(c.texto), c.esperado);
    }
}
