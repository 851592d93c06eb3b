/*
 * Turns values into display text by a format: number patterns of up to three ';'-separated
 * sections, a single %-specifier, letter patterns for dates and times, and a "false,true" pair for
 * logical values. Numbers travel as fixed-point units (Valor::kEscala per whole, four fraction
 * digits), and partes rounds them into digit strings that the section and specifier formatters
 * assemble, with no floating point. aplicarFormato picks the path from the format's class and the
 * value's type, and falls back to the value's plain text when the value does not fit.
 * validarFormato runs the same formatters on a sample value, so a bad pattern is refused before
 * use. Failures return an empty optional with the reason in `error`.
 */
#include "Formato.h"

#include <QStringList>
#include <array>
#include <cstdlib>

namespace {

// 10 to the power n by repeated multiplication; n of zero or less gives 1.
qint64 potencia10(int n) {
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// |unidades| rounded to `decimales` (half away from zero): the integer digits
// and exactly `decimales` fraction digits.
std::pair<QString, QString> partes(qint64 unidades, int decimales) {
    // The magnitude is taken in unsigned arithmetic, so even the most negative qint64 has an
    // absolute value; the sign is left to the callers.
    const quint64 a = unidades < 0 ? 0 - quint64(unidades) : quint64(unidades);
    quint64 entero = a / Valor::kEscala;
    quint64 fraccion = a % Valor::kEscala; // four digits
    QString digitos;
    // With four or more decimals nothing is lost: the four stored digits are zero-padded, then
    // extended with zeros, e.g. 1.5 (15000 units) at 6 decimals gives "1","500000".
    if (decimales >= 4) {
        digitos = QStringLiteral("%1").arg(fraccion, 4, 10, QLatin1Char('0'));
        digitos += QString(decimales - 4, QLatin1Char('0'));
    } else {
        const quint64 paso = quint64(potencia10(4 - decimales));
        quint64 f = fraccion / paso;
        // Half away from zero on the magnitude: 1.2345 at 2 decimals keeps 23, since the dropped
        // 45 is under half of 100; 1.2350 rounds to 24.
        if ((fraccion % paso) * 2 >= paso) ++f;
        // Rounding can carry into the integer: 1.9999 at 2 decimals gives f = 100, which becomes
        // "2","00". At 0 decimals the fraction string stays empty.
        if (f >= quint64(potencia10(decimales))) {
            f -= quint64(potencia10(decimales));
            ++entero;
        }
        if (decimales > 0) digitos = QStringLiteral("%1").arg(f, decimales, 10, QLatin1Char('0'));
    }
    return {QString::number(entero), digitos};
}

// Inserts `miles` before each group of three digits counted from the right, "1234567" →
// "1,234,567". A null separator leaves the digits as they are. Expects digits only, with no sign.
QString agrupar(const QString& entero, QChar miles) {
    if (miles.isNull()) return entero;
    QString r;
    r.reserve(entero.size() + entero.size() / 3);
    for (qsizetype i = 0; i < entero.size(); ++i) {
        if (i > 0 && (entero.size() - i) % 3 == 0) r += miles;
        r += entero[i];
    }
    return r;
}

// True when every digit of both parts is '0', i.e. the value rounds to zero at the decimals
// chosen.
bool esCero(const QString& entero, const QString& fraccion) {
    for (QChar c : entero + fraccion)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// One section of a FormatFloat pattern, split into what goes before the
// number, the number's shape and what goes after it.
struct Seccion {
    QString antes, despues;
    bool hayDigitos = false;
    // minEnteros counts the integer 0s, the digits always shown. hayDigitos tells whether the
    // section shows the number at all.
    int minEnteros = 0;
    bool agrupa = false;
    // maxDecimales counts every 0 or # after the point. minDecimales is the position of the last 0
    // there, so "0.0#0#" keeps at least three decimals and shows at most four.
    int minDecimales = 0, maxDecimales = 0;
};

// Reads one section through three zones: text before the number, the run of 0 # . , markers, and
// text after it. Quoted text and other characters go to the current side. A marker after trailing
// text is refused, and so is E+ or E- before or inside the number. Example: "$ #,##0.00 USD" gives
// antes "$ ", grouping, minEnteros 1, two fixed decimals and despues " USD".
std::optional<Seccion> leerSeccion(QStringView s, QString& error) {
    Seccion r;
    enum { Antes, Numero, Despues } zona = Antes;
    bool enDecimales = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fin = s.indexOf(c, i + 1);
            if (fin < 0) {
                error = QStringLiteral("falta la comilla que cierra el texto del formato");
                return std::nullopt;
            }
            const QString literal = s.mid(i + 1, fin - i - 1).toString();
            // A quoted piece right after the digits ends the number, so any marker after it is
            // refused.
            if (zona == Numero) zona = Despues;
            (zona == Antes ? r.antes : r.despues) += literal;
            i = fin;
            continue;
        }
        const bool marcador =
            c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
        // E+ or E- counts as scientific notation only before or in the number. In trailing text,
        // or as a lone E, the letter stays an ordinary character.
        if (c == QLatin1Char('E') || c == QLatin1Char('e')) {
            if (i + 1 < s.size() && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-')) &&
                zona != Despues) {
                error = QStringLiteral("la notación científica (E+) no se admite");
                return std::nullopt;
            }
        }
        if (marcador) {
            if (zona == Despues) {
                error = QStringLiteral("el formato \"%1\" tiene texto en medio del número").arg(s.toString());
                return std::nullopt;
            }
            zona = Numero;
            if (c == QLatin1Char('.')) {
                enDecimales = true;
            } else if (c == QLatin1Char(',')) {
                // A comma anywhere in the integer part turns grouping on, wherever it stands; a
                // comma after the point is ignored.
                if (!enDecimales) r.agrupa = true;
            } else {
                r.hayDigitos = true;
                if (enDecimales) {
                    ++r.maxDecimales;
                    if (c == QLatin1Char('0')) r.minDecimales = r.maxDecimales;
                } else if (c == QLatin1Char('0')) {
                    ++r.minEnteros;
                }
            }
            continue;
        }
        if (zona == Numero) zona = Despues;
        (zona == Antes ? r.antes : r.despues) += c;
    }
    return r;
}

// Splits at each ';' outside quotes. The quotes stay in the pieces for leerSeccion to read, and
// empty pieces are kept, so "0;;" gives three sections with the last two empty.
QStringList secciones(QStringView patron) {
    QStringList r;
    QString actual;
    QChar comilla;
    for (QChar c : patron) {
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char(';')) {
            r << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    r << actual;
    return r;
}

// A section without digit markers prints only its text. Otherwise the value is rounded to
// maxDecimales, trailing zeros past minDecimales are dropped, and a lone integer 0 is removed when
// no 0 is required. So 0.5 with "#.##" gives ".5", and with "0.00" gives "0.50".
QString numeroConSeccion(const Seccion& s, qint64 unidades, QChar decimal, QChar miles) {
    if (!s.hayDigitos) return s.antes + s.despues;
    auto [entero, fraccion] = partes(unidades, s.maxDecimales);
    while (fraccion.size() > s.minDecimales && fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    if (entero == QLatin1String("0") && s.minEnteros == 0) entero.clear();
    while (entero.size() < s.minEnteros)
        entero.prepend(QLatin1Char('0'));
    QString r = s.agrupa ? agrupar(entero, miles) : entero;
    // The decimal separator appears only when some fraction digit remains, so 2 with "0.##" is
    // "2", not "2.".
    if (!fraccion.isEmpty()) r += decimal + fraccion;
    return s.antes + r + s.despues;
}

const std::array<const char*, 7> kDias = {"lunes",   "martes", "miércoles", "jueves",
                                          "viernes", "sábado", "domingo"};
const std::array<const char*, 12> kMeses = {"enero",      "febrero", "marzo",     "abril",
                                            "mayo",       "junio",   "julio",     "agosto",
                                            "septiembre", "octubre", "noviembre", "diciembre"};

QString dos(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool empiezaCon(QStringView s, qsizetype i, const char* t) {
    return s.mid(i).startsWith(QLatin1String(t), Qt::CaseInsensitive);
}

qsizetype repeticiones(QStringView s, qsizetype i) {
    qsizetype n = 1;
    while (i + n < s.size() && s[i + n].toLower() == s[i].toLower())
        ++n;
    return n;
}
} // namespace

// An empty pattern gives the default text of the units. Every section is read before one is
// chosen, so an error in any section fails the call, whatever the value.
std::optional<QString> formatFloat(QStringView patron, qint64 unidades, QChar decimal, QChar miles,
                                   QString& error) {
    if (patron.trimmed().isEmpty()) return textoUnidades(unidades, decimal);
    const QStringList ss = secciones(patron);
    if (ss.size() > 3) {
        error = QStringLiteral("el formato \"%1\" tiene más de tres secciones").arg(patron.toString());
        return std::nullopt;
    }
    std::vector<Seccion> leidas;
    for (const QString& s : ss) {
        auto l = leerSeccion(s, error);
        if (!l) return std::nullopt;
        leidas.push_back(*l);
    }
    const Seccion& positiva = leidas[0];
    // Zero is judged as the positive section would show it.
    const auto [e0, f0] = partes(unidades, positiva.maxDecimales);
    // Zero is tested after rounding: -0.004 with "0.00;(0.00);cero" gives "cero". Without a third
    // section it prints "0.00" with no sign, since 0 is passed.
    if (esCero(e0, f0)) {
        if (leidas.size() >= 3 && !ss[2].isEmpty()) return numeroConSeccion(leidas[2], 0, decimal, miles);
        return numeroConSeccion(positiva, 0, decimal, miles);
    }
    if (unidades < 0) {
        // A non-empty negative section gets the magnitude and supplies any sign itself, so
        // "(0.00)" shows -1.5 as "(1.50)". An empty or absent one falls back to '-' before the
        // positive section.
        if (leidas.size() >= 2 && !ss[1].isEmpty())
            return numeroConSeccion(leidas[1], -unidades, decimal, miles);
        return QLatin1Char('-') + numeroConSeccion(positiva, -unidades, decimal, miles);
    }
    return numeroConSeccion(positiva, unidades, decimal, miles);
}

// Fills a pattern holding at most one %-specifier with the single value; "%%" is a literal
// percent. A specifier is [index:][-][width][.precision]type. The only index accepted is 0, '-'
// pads on the right, and numbers are capped at 200 while they are read.
std::optional<QString> formatDelphi(QStringView patron, const Valor& valor, QChar decimal, QChar miles,
                                    QString& error) {
    QString r;
    bool usado = false;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        const QChar c = patron[i];
        if (c != QLatin1Char('%')) {
            r += c;
            continue;
        }
        if (i + 1 < patron.size() && patron[i + 1] == QLatin1Char('%')) {
            r += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        // numero returns -1 when no digit is there, which marks "no index" and "no width" below.
        auto numero = [&]() -> int {
            int n = -1;
            // The <= '9' test keeps to ASCII digits, since isDigit also accepts digits of other
            // scripts, whose code points would break the arithmetic.
            while (j < patron.size() && patron[j].isDigit() && patron[j].unicode() <= '9') {
                n = (n < 0 ? 0 : n * 10) + (patron[j].unicode() - '0');
                if (n > 200) n = 200;
                ++j;
            }
            return n;
        };
        int ancho = numero();
        if (j < patron.size() && patron[j] == QLatin1Char(':')) { // an index: only the one value there is
            if (ancho != 0) {
                error = QStringLiteral("el formato \"%1\" pide el valor %2 y solo hay uno")
                            .arg(patron.toString())
                            .arg(ancho);
                return std::nullopt;
            }
            ++j;
            ancho = -1;
        }
        bool izquierda = false;
        // '-' is looked for only when no width came before it, i.e. right after '%' or after "0:".
        if (ancho < 0 && j < patron.size() && patron[j] == QLatin1Char('-')) {
            izquierda = true;
            ++j;
        }
        if (ancho < 0) ancho = numero();
        int precision = -1;
        if (j < patron.size() && patron[j] == QLatin1Char('.')) {
            ++j;
            precision = std::max(0, numero());
        }
        if (j >= patron.size()) {
            error = QStringLiteral("el formato \"%1\" termina sin decir la clase de valor")
                        .arg(patron.toString());
            return std::nullopt;
        }
        const QChar tipo = patron[j].toLower();
        if (usado) {
            error = QStringLiteral("el formato \"%1\" pide más de un valor").arg(patron.toString());
            return std::nullopt;
        }
        usado = true;
        QString pieza;
        const std::optional<qint64> u = valor.comoUnidades();
        const char t = char(tipo.unicode() < 128 ? tipo.unicode() : 0);
        if (t == 's') {
            pieza = valor.comoTexto();
            if (precision >= 0) pieza = pieza.left(precision);
        } else if (t == 'd' || t == 'u' || t == 'x' || t == 'f' || t == 'n' || t == 'm' || t == 'g') {
            // A numeric specifier on a value that is not a number returns that value's whole text
            // and drops the rest of the pattern.
            if (!u) return valor.comoTexto(); // not a number: shown as it is
            if (t == 'd' || t == 'u' || t == 'x') {
                // d, u and x need a whole value: 2.5 with "%d" is an error, 3 gives "3".
                if (*u % Valor::kEscala != 0) {
                    error = QStringLiteral("el formato \"%1\" es para enteros y el valor es %2")
                                .arg(patron.toString(), textoUnidades(*u, decimal));
                    return std::nullopt;
                }
                const qint64 n = *u / Valor::kEscala;
                if (t == 'x') {
                    // A negative value goes through the unsigned cast, so -1 prints as sixteen
                    // F's.
                    pieza = QString::number(quint64(n), 16).toUpper();
                } else {
                    pieza = QString::number(std::llabs(n));
                    // For d and u the precision is a minimum digit count, padded before the sign
                    // is added: -7 with "%.3d" gives "-007".
                    while (precision > 0 && pieza.size() < precision)
                        pieza.prepend(QLatin1Char('0'));
                    if (n < 0) pieza.prepend(QLatin1Char('-'));
                }
            } else if (t == 'g') {
                pieza = textoUnidades(*u, decimal);
            } else {
                // f, n and m default to 2 decimals, at most 18; f skips grouping and m adds "¢".
                // 1234.5 with "%n" gives "1,234.50" with the separators passed in.
                const int decimales = precision < 0 ? 2 : std::min(precision, 18);
                const auto [entero, fraccion] = partes(*u, decimales);
                pieza = t == 'f' ? entero : agrupar(entero, miles);
                if (decimales > 0) pieza += decimal + fraccion;
                // The sign goes only on a value that is not zero after rounding, so -0.001 with
                // "%.2f" gives "0.00".
                const bool negativo = *u < 0 && !esCero(entero, fraccion);
                if (t == 'm') pieza.prepend(QStringLiteral("¢"));
                if (negativo) pieza.prepend(QLatin1Char('-'));
            }
        } else {
            error = QStringLiteral("el formato \"%1\" usa %%2, que no se admite (se admiten %d, %f, %n, %m, "
                                   "%g, %s y %x)")
                        .arg(patron.toString(), QString(patron[j]));
            return std::nullopt;
        }
        // Width pads with blanks to that many characters, on the left unless '-' was given: 42
        // with "%-5d" gives "42   ".
        if (ancho > pieza.size()) {
            const QString relleno(ancho - pieza.size(), QLatin1Char(' '));
            pieza = izquierda ? pieza + relleno : relleno + pieza;
        }
        r += pieza;
        // Resumes at the type character, and the loop's ++i moves past it.
        i = j;
    }
    return r;
}

// Writes a date or time by runs of letters read in either case. Quoted text is copied, other
// non-letters are copied as separators, and an unknown ASCII letter is refused. An empty pattern
// gives the regional date and time.
std::optional<QString> formatDateTime(QStringView p, const QDateTime& m, const FormatoRegional& f,
                                      QString& error) {
    if (p.trimmed().isEmpty()) return f.fechaHora(m);
    const QDate d = m.date();
    const QTime t = m.time();
    QString r;
    // Set by an h run and cleared by d, m, y, n and s runs, so an m or mm after the hour means
    // minutes, with separators in between not clearing it. "hh:mm" gives "10:30", while "dd/mm"
    // shows the month.
    bool trasHora = false;
    bool doceHoras = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        // Any am/pm, a/p or ampm anywhere in the pattern puts every h on the 12-hour clock, even
        // an h written before the marker.
        if (empiezaCon(p, i, "am/pm") || empiezaCon(p, i, "a/p") || empiezaCon(p, i, "ampm")) {
            doceHoras = true;
            break;
        }
    }
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fin = p.indexOf(c, i + 1);
            if (fin < 0) {
                error = QStringLiteral("falta la comilla que cierra el texto del formato");
                return std::nullopt;
            }
            r += p.mid(i + 1, fin - i - 1);
            i = fin + 1;
            continue;
        }
        if (empiezaCon(p, i, "am/pm")) {
            r += t.hour() < 12 ? QStringLiteral("a. m.") : QStringLiteral("p. m.");
            i += 5;
            continue;
        }
        if (empiezaCon(p, i, "a/p")) {
            r += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        if (empiezaCon(p, i, "ampm")) {
            r += t.hour() < 12 ? QStringLiteral("a. m.") : QStringLiteral("p. m.");
            i += 4;
            continue;
        }
        // Counts how often the same ASCII letter repeats, in either case; anything else is taken
        // one character at a time. i moves past the whole run at the end, so "tt" or "cc" is read
        // once.
        const qsizetype n = (l.isLetter() && l.unicode() < 128) ? repeticiones(p, i) : 1;
        switch (l.unicode()) {
        case 'd':
            // From one to six or more d: day, two-digit day, first three letters of the weekday,
            // full weekday, regional short date, long form. dayOfWeek is 1 for Monday, which
            // matches kDias.
            if (n == 1)
                r += QString::number(d.day());
            else if (n == 2)
                r += dos(d.day());
            else if (n == 3)
                r += QString::fromUtf8(kDias[size_t(d.dayOfWeek() - 1)]).left(3);
            else if (n == 4)
                r += QString::fromUtf8(kDias[size_t(d.dayOfWeek() - 1)]);
            else if (n == 5)
                r += f.fecha(d);
            else
                r += QStringLiteral("%1 de %2 de %3")
                         .arg(d.day())
                         .arg(QString::fromUtf8(kMeses[size_t(d.month() - 1)]))
                         .arg(d.year());
            trasHora = false;
            break;
        case 'm':
            if (trasHora && n <= 2) {
                r += n == 1 ? QString::number(t.minute()) : dos(t.minute());
            } else if (n == 1) {
                r += QString::number(d.month());
            } else if (n == 2) {
                r += dos(d.month());
            } else if (n == 3) {
                r += QString::fromUtf8(kMeses[size_t(d.month() - 1)]).left(3);
            } else {
                r += QString::fromUtf8(kMeses[size_t(d.month() - 1)]);
            }
            trasHora = false;
            break;
        case 'y':
            // One or two y give the last two digits of the year; three or more give the full year.
            r += n <= 2 ? dos(d.year() % 100) : QString::number(d.year());
            trasHora = false;
            break;
        case 'h': {
            int h = t.hour();
            // 0 and 12 both show as 12 on the 12-hour clock: 13:05 gives 1, 00:05 gives 12.
            if (doceHoras) h = h % 12 == 0 ? 12 : h % 12;
            r += n == 1 ? QString::number(h) : dos(h);
            trasHora = true;
            break;
        }
        case 'n':
            r += n == 1 ? QString::number(t.minute()) : dos(t.minute());
            trasHora = false;
            break;
        case 's':
            r += n == 1 ? QString::number(t.second()) : dos(t.second());
            trasHora = false;
            break;
        case 'z':
            // z or zz gives the milliseconds unpadded; zzz or longer pads them to three digits.
            r += n >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'))
                        : QString::number(t.msec());
            break;
        case 't':
            // A single t is hours and minutes on the 24-hour clock; tt or longer uses the regional
            // time.
            r += n == 1 ? t.toString(QStringLiteral("HH:mm")) : f.hora(t);
            break;
        case 'c':
            r += f.fechaHora(m);
            break;
        default:
            if (l.isLetter() && l.unicode() < 128) {
                error = QStringLiteral("el formato de fecha \"%1\" usa \"%2\", que no se entiende")
                            .arg(p.toString(), QString(c));
                return std::nullopt;
            }
            r += c; // separators and blanks as they are
            break;
        }
        i += n;
    }
    return r;
}

// Checks a format by running it on a sample: numbers on the value 1, dates on a fixed moment with
// default regional settings. Any pattern the formatters refuse is reported with their reason.
// Every number section is parsed even though only the positive one is used.
bool validarFormato(const FormatoVisual& formato, QString& error) {
    QString prueba;
    switch (formato.clase) {
    case FormatoVisual::Clase::Texto:
        return true;
    case FormatoVisual::Clase::Numero:
        if (formato.cadena.contains(QLatin1Char('%')))
            return formatDelphi(formato.cadena, Valor::deEntero(1), QLatin1Char('.'), QLatin1Char(','), error)
                .has_value();
        return formatFloat(formato.cadena, Valor::kEscala, QLatin1Char('.'), QLatin1Char(','), error)
            .has_value();
    case FormatoVisual::Clase::FechaHora:
        return formatDateTime(formato.cadena, QDateTime(QDate(2026, 12, 12), QTime(10, 30)),
                              FormatoRegional(), error)
            .has_value();
    case FormatoVisual::Clase::Logico:
        // A logical format must be empty or hold exactly one comma, i.e. two texts.
        if (!formato.cadena.isEmpty() && formato.cadena.count(QLatin1Char(',')) != 1) {
            error =
                QStringLiteral("el formato lógico \"%1\" debe ser \"falso,verdadero\"").arg(formato.cadena);
            return false;
        }
        return true;
    }
    return true;
}

// Formats one value for display. A null value gives an empty text, and separators set on the
// format win over the regional ones. When the value does not fit the class (not a number, no
// readable date, not logical), its plain regional text comes back instead of an error.
std::optional<QString> aplicarFormato(const FormatoVisual& formato, const Valor& v, QString& error) {
    if (v.esNulo()) return QString();
    const FormatoRegional& regional = FormatoRegional::actual();
    const QChar decimal =
        formato.separadorDecimal.isNull() ? regional.separadorDecimal : formato.separadorDecimal;
    const QChar miles = formato.separadorMiles.isNull() ? regional.separadorMiles : formato.separadorMiles;
    // With ocultarCeros a numeric zero is blank. The second check below covers a value of another
    // type whose units come out as zero.
    if (formato.ocultarCeros && v.tipo == Valor::Tipo::Numero && v.unidades == 0) return QString();
    switch (formato.clase) {
    case FormatoVisual::Clase::Texto:
        return v.comoTexto(regional);
    case FormatoVisual::Clase::Numero: {
        if (formato.cadena.isEmpty()) return v.comoTexto(regional);
        const std::optional<qint64> u =
            v.tipo == Valor::Tipo::Fecha ? std::nullopt : v.comoUnidades(regional);
        if (!u) return v.comoTexto(regional);
        if (formato.ocultarCeros && *u == 0) return QString();
        if (formato.cadena.contains(QLatin1Char('%')))
            return formatDelphi(formato.cadena, Valor::deUnidades(*u, v.dinero), decimal, miles, error);
        return formatFloat(formato.cadena, *u, decimal, miles, error);
    }
    case FormatoVisual::Clase::FechaHora: {
        QDateTime m;
        if (v.tipo == Valor::Tipo::Fecha) {
            m = v.momento;
        } else if (v.tipo == Valor::Tipo::Texto) {
            // A text is read first as the regional short date plus long time, then as a date alone
            // at midnight.
            m = QDateTime::fromString(v.texto.trimmed(),
                                      regional.fechaCorta + QLatin1Char(' ') + regional.horaLarga);
            if (!m.isValid()) {
                const QDate d = regional.leerFecha(v.texto);
                if (d.isValid()) m = QDateTime(d, QTime(0, 0));
            }
        }
        if (!m.isValid()) return v.comoTexto(regional);
        return formatDateTime(formato.cadena, m, regional, error);
    }
    case FormatoVisual::Clase::Logico: {
        const std::optional<bool> b = v.comoLogico();
        if (!b) return v.comoTexto(regional);
        // "No,Sí" shows false as "No" and true as "Sí". Any other number of commas falls back to
        // "True" or "False".
        const QStringList dos = formato.cadena.split(QLatin1Char(','));
        if (dos.size() != 2) return *b ? QStringLiteral("True") : QStringLiteral("False");
        return *b ? dos[1] : dos[0];
    }
    }
    return v.comoTexto(regional);
}
