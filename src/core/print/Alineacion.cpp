/*
 * Pads ticket text with leading spaces only: centred in the line, or trimmed and right-aligned in
 * the amount field.
 */
#include "Alineacion.h"

QByteArray Centrado(QByteArrayView texto) {
    const qsizetype k = (kAnchoTicket - texto.size()) / 2;
    // A text over 40 bytes gives a negative k, so no spaces are added.
    QByteArray r(k >= 1 ? k : 0, ' ');
    return r.append(texto);
}

QByteArray AlinearDerecha(QByteArrayView texto) {
    // Unsigned: 9B, the currency byte, is not a blank.
    const auto blanco = [&](qsizetype i) { return static_cast<unsigned char>(texto[i]) <= 0x20; };
    qsizetype a = 0, b = texto.size();
    while (a < b && blanco(a))
        ++a;
    while (b > a && blanco(b - 1))
        --b;
    const QByteArrayView t = texto.sliced(a, b - a);
    QByteArray r(t.size() < kAnchoMonto ? kAnchoMonto - t.size() : 0, ' ');
    return r.append(t);
}
