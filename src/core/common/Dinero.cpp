/*
 * Reads, rounds and prints amounts held as whole ten-thousandths, using integer arithmetic only.
 * Reading checks each digit for overflow before adding it and applies the sign at the end.
 * Printing works on the magnitude as an unsigned number and puts "-" in front.
 */
#include "Dinero.h"

#include <limits>

namespace {
// Rounds half away from zero. Since % keeps the sign of v, negative values take the second branch.
// Example: 12350 with step 100 gives 12400, and -12350 leaves remainder -50, so it gives -12400.
std::int64_t redondear(std::int64_t v, std::int64_t paso) {
    const std::int64_t resto = v % paso;
    std::int64_t base = v - resto;
    if (resto * 2 >= paso)
        base += paso;
    else if (resto * 2 <= -paso)
        base -= paso;
    return base;
}
} // namespace

std::optional<Dinero> Dinero::leer(QStringView texto, const FormatoRegional& f) {
    const QStringView t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negativo = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negativo = t[0] == QLatin1Char('-');
        ++i;
    }
    // kMax keeps the integer part small enough that entero * 10 cannot overflow. The exact limit,
    // which includes the scale and the fraction, is checked later.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 100;
    std::int64_t entero = 0;
    int digitosEnteros = 0;
    // Grouping is either absent or exact: 1 to 3 digits, then groups of three.
    // A separator anywhere else means the text was written with other
    // conventions ("1500,50" with "," as decimals), and reading it anyway
    // would make the amount a hundred times larger.
    bool agrupado = false;
    int digitosDelGrupo = 0;
    for (; i < t.size() && t[i] != f.separadorDecimal; ++i) {
        const QChar c = t[i];
        if (c == f.separadorMiles) {
            // With "," as the separator, ",5" fails here (empty group) and "1234,567" fails here
            // (four digits before the first separator). "1,50" passes here but fails after the
            // loop, because its last group has two digits.
            if (digitosDelGrupo == 0 || digitosDelGrupo > 3 || (agrupado && digitosDelGrupo != 3))
                return std::nullopt;
            agrupado = true;
            digitosDelGrupo = 0;
            continue;
        }
        // isDigit also accepts digits from other scripts; the check against '9' keeps only ASCII
        // ones.
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        if (entero > kMax / 10) return std::nullopt;
        entero = entero * 10 + (c.unicode() - '0');
        ++digitosEnteros;
        ++digitosDelGrupo;
    }
    if (agrupado && digitosDelGrupo != 3) return std::nullopt;
    // Fraction kept to five digits so the fourth can be rounded.
    std::int64_t fraccion = 0;
    int digitosFraccion = 0;
    if (i < t.size()) {
        ++i; // decimal separator
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
            if (digitosFraccion < 5) {
                fraccion = fraccion * 10 + (c.unicode() - '0');
                ++digitosFraccion;
            }
        }
    }
    // A lone sign or a lone decimal separator ("-", ".") has no digits, so it gives nothing.
    if (digitosEnteros == 0 && digitosFraccion == 0) return std::nullopt;
    for (int d = digitosFraccion; d < 5; ++d)
        fraccion *= 10;
    // fraccion now counts 1/100000; bring it to 1/10000 rounding half away from zero.
    std::int64_t cuartos = fraccion / 10;
    const std::int64_t quinto = fraccion % 10;
    // Example: "0.12345" gives fraccion 12345, so cuartos is 1234 with quinto 5, which makes 1235
    // units. Because the sign is applied afterwards, negative amounts round away from zero as
    // well.
    if (quinto >= 5) ++cuartos; // half away from zero, whatever follows
    if (entero > (std::numeric_limits<std::int64_t>::max() - cuartos) / kEscala) return std::nullopt;
    std::int64_t v = entero * kEscala + cuartos;
    return Dinero(negativo ? -v : v);
}

Dinero Dinero::redondeadoACentimos() const {
    return Dinero(redondear(v_, 100));
}

QString Dinero::formatear(const FormatoRegional& f) const {
    const std::int64_t c = centimos();
    const bool negativo = c < 0;
    // Negating in unsigned arithmetic gives the magnitude without any signed overflow.
    const std::uint64_t a = negativo ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    const QString entero = QString::number(a / 100);
    QString agrupado;
    for (qsizetype i = 0; i < entero.size(); ++i) {
        // A separator goes before each digit whose remaining count is a multiple of three, so
        // "1234567" becomes "1,234,567".
        if (i > 0 && (entero.size() - i) % 3 == 0) agrupado.append(f.separadorMiles);
        agrupado.append(entero[i]);
    }
    return (negativo ? QStringLiteral("-") : QString()) + agrupado + f.separadorDecimal +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Dinero::textoPlano(const FormatoRegional& f) const {
    const bool negativo = v_ < 0;
    const std::uint64_t a = negativo ? 0 - static_cast<std::uint64_t>(v_) : static_cast<std::uint64_t>(v_);
    QString s = QString::number(a / kEscala);
    std::uint64_t frac = a % kEscala;
    if (frac != 0) {
        // Example: 12345000 units gives whole part 1234 and frac 5000. That pads to "5000" and
        // trims to "5", so the result is "1234.5".
        QString d = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (d.endsWith(QLatin1Char('0')))
            d.chop(1);
        s += f.separadorDecimal + d;
    }
    return negativo ? QLatin1Char('-') + s : s;
}
