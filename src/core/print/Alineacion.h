#pragma once
// The two alignments every ticket uses. They work on the bytes that go to the
// printer, so control sequences count as columns and nothing is ever cut: a
// line longer than the paper is the printer's business.
#include <QByteArray>
#include <QByteArrayView>

inline constexpr int kAnchoTicket = 40;
inline constexpr int kAnchoMonto = 19;

// Centres in the 40-column line by putting (40 - bytes) / 2 spaces in front,
// the quotient truncated; nothing is added on the right.
QByteArray Centrado(QByteArrayView texto);
// Right-aligns in a 19-column field after dropping leading and trailing bytes
// of code 0x20 or less; a longer text stays as it is.
QByteArray AlinearDerecha(QByteArrayView texto);
