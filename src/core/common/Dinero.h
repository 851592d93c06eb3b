#pragma once
// Money: a fixed-point amount with four decimals held in a 64-bit integer, like
// a currency type. No binary floating point anywhere money flows.
#include "FormatoRegional.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Dinero {
public:
    static constexpr std::int64_t kEscala = 10'000;

    constexpr Dinero() = default;
    static constexpr Dinero desdeUnidades(std::int64_t unidades) { return Dinero(unidades); } // 1/10000
    static constexpr Dinero desdeColones(std::int64_t colones) { return Dinero(colones * kEscala); }
    static constexpr Dinero desdeCentimos(std::int64_t centimos) { return Dinero(centimos * 100); }

    // Reads "1234.5", "-1,234.56", " 1500 " (separators of the given format).
    // Thousands separators are optional but, when present, exact: "1,234,567"
    // yes, "1,50", "15,00.5", "1,,000" or "1,000," no. More than four decimals
    // are rounded half away from zero. Anything else, the empty text included,
    // gives nothing.
    static std::optional<Dinero> leer(QStringView texto,
                                      const FormatoRegional& f = FormatoRegional::actual());

    constexpr std::int64_t unidades() const { return v_; }
    // The one place rounding to hundredths happens: half away from zero.
    Dinero redondeadoACentimos() const;
    std::int64_t centimos() const { return redondeadoACentimos().v_ / 100; }
    bool esEntero() const { return v_ % kEscala == 0; }
    std::int64_t colones() const { return v_ / kEscala; } // truncated

    // "#,##0.00" with the format's separators.
    QString formatear(const FormatoRegional& f = FormatoRegional::actual()) const;
    // Plain decimal with the decimal separator, no grouping, no trailing zeros:
    // 1500, 1234567.5, 0.25.
    QString textoPlano(const FormatoRegional& f = FormatoRegional::actual()) const;

    constexpr Dinero operator+(Dinero o) const { return Dinero(v_ + o.v_); }
    constexpr Dinero operator-(Dinero o) const { return Dinero(v_ - o.v_); }
    constexpr Dinero operator-() const { return Dinero(-v_); }
    constexpr auto operator<=>(const Dinero&) const = default;

private:
    constexpr explicit Dinero(std::int64_t v) : v_(v) {}
    std::int64_t v_ = 0;
};

Q_DECLARE_METATYPE(Dinero)
