// Evaluating a prepared report's expressions: per row while preparing, and
// at painting for what depends on the page, the line or a total.
#include "ErrorPlantilla.h"
#include "ReporteInterno.h"

#include <algorithm>
#include <limits>

namespace {
// Products and quotients of ten-thousandths need more than 64 bits on the way.
__extension__ typedef __int128 Ancho;

// Works on magnitudes so the remainder test does not depend on C++ truncating toward zero, then
// restores the sign: 7/2 gives q=3, remainder 1, 1*2 >= 2, so 4; -7/2 gives -4; 5/3 gives 2 and
// 4/3 gives 1. The caller must pass a non-zero b.
qint64 redondearDivision(Ancho a, Ancho b) {
    // a / b rounded half away from zero.
    const bool negativo = (a < 0) != (b < 0);
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    Ancho q = a / b;
    if ((a % b) * 2 >= b) ++q;
    return qint64(negativo ? -q : q);
}
} // namespace

namespace {
// Always throws. The message names the object whose expression failed, so each failure points at
// one place in the template.
[[noreturn]] void errorValor(const QString& archivo, const QString& objeto, const QString& razon) {
    throw ErrorPlantilla(archivo, QStringLiteral("en %1: %2").arg(objeto, razon));
}
} // namespace

// Leaves (constants, columns, per-row computed values, page and line counters, totals) return at
// once. Operators and functions fall through to the switch on n.op below, which evaluates their
// children recursively with the same row and context. A null c means there is no painting context,
// as while preparing rows. Failures throw ErrorPlantilla for the template file instead of
// returning a value.
Valor Reporte::evaluar(const Nodo& n, int fila, const Contexto* c, const Donde& donde) const {
    using Op = Nodo::Op;
    switch (n.tipo) {
    case Nodo::Tipo::Constante:
        return n.valor;
    case Nodo::Tipo::Campo:
        // Columns are stored column-first. A row outside 0..filas_-1 reads as null instead of
        // failing.
        return fila >= 0 && fila < filas_ ? campos_[size_t(n.indice)][size_t(fila)] : Valor::nulo();
    case Nodo::Tipo::Calculado:
        // QStringList::value yields an empty string for an index the row's list lacks, so a short
        // row gives empty text; a row beyond calculados_ gives null.
        return fila >= 0 && size_t(fila) < calculados_.size()
                   ? Valor::deTexto(calculados_[size_t(fila)].value(n.indice))
                   : Valor::nulo();
    case Nodo::Tipo::Pagina:
        // Without a painting context, the page counters read as 1 and the line counters read as 0.
        return Valor::deEntero(c ? c->pagina : 1);
    case Nodo::Tipo::TotalPaginas:
        return Valor::deEntero(c ? c->totalPaginas : 1);
    case Nodo::Tipo::Linea:
        return Valor::deEntero(c ? c->linea : 0);
    case Nodo::Tipo::LineaTotal:
        return Valor::deEntero(c ? c->lineaTotal : 0);
    case Nodo::Tipo::Agregado:
        // The total is computed from its stored per-row values, over the rows that rango picks for
        // the current context.
        return valorAgregado(*agregados_[size_t(n.indice)], c);
    case Nodo::Tipo::Operacion:
    case Nodo::Tipo::Funcion:
        break;
    }
    // Declared to return Valor so it can stand in return statements; errorValor never returns.
    auto fallar = [&](const QString& razon) -> Valor { errorValor(plantilla_.archivo, donde.objeto, razon); };
    auto arg = [&](size_t i) { return evaluar(n.hijos[i], fila, c, donde); };
    // A column or a constant read where it is kept, without a copy: the
    // comparisons of a total's condition run once per row.
    std::optional<Valor> copia[2];
    // Each operand index has its own copia slot, so the reference returned for the first operand
    // stays valid while the second is evaluated.
    auto ver = [&](size_t i) -> const Valor& {
        const Nodo& h = n.hijos[i];
        if (h.tipo == Nodo::Tipo::Constante) return h.valor;
        if (h.tipo == Nodo::Tipo::Campo && fila >= 0 && fila < filas_)
            return campos_[size_t(h.indice)][size_t(fila)];
        copia[i] = evaluar(h, fila, c, donde);
        return *copia[i];
    };
    // Null reads as 0, so <x> + 1 with an empty <x> gives 1. Dates are refused here even when
    // comoUnidades could convert them, so arithmetic on a date only goes through the date branches
    // of Suma and Resta.
    auto numero = [&](const Valor& v) -> qint64 {
        if (v.esNulo()) return 0;
        const std::optional<qint64> u = v.tipo == Valor::Tipo::Fecha ? std::nullopt : v.comoUnidades();
        if (!u) fallar(QStringLiteral("en %1, \"%2\" no es un número").arg(n.texto, v.comoTexto()));
        return *u;
    };
    // Anything comoLogico cannot read as a boolean fails the whole expression instead of counting
    // as false.
    auto logico = [&](const Valor& v) -> bool {
        const std::optional<bool> b = v.comoLogico();
        if (!b) fallar(QStringLiteral("en %1, \"%2\" no es verdadero ni falso").arg(n.texto, v.comoTexto()));
        return *b;
    };
    auto texto = [&](const Valor& v) { return v.comoTexto(); };
    // NULL against '' is equal, since both are empty. NULL against 0 has no order, so = gives
    // False, <> gives True, and < and > both give False. If either side is a number or boolean and
    // both convert to units, they compare numerically. Two texts compare by UTF-16 code units,
    // case-sensitive. Anything else compares as text.
    auto comparar = [&](const Valor& a, const Valor& b) -> std::optional<int> {
        auto signo = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
        if (a.esNulo() || b.esNulo()) {
            const bool va = a.esNulo() || (a.tipo == Valor::Tipo::Texto && a.texto.isEmpty());
            const bool vb = b.esNulo() || (b.tipo == Valor::Tipo::Texto && b.texto.isEmpty());
            if (va && vb) return 0;
            return std::nullopt; // NULL is neither equal, smaller nor larger than a value
        }
        if (a.tipo == Valor::Tipo::Fecha && b.tipo == Valor::Tipo::Fecha) return signo(a.momento, b.momento);
        const bool na = a.tipo == Valor::Tipo::Numero || a.tipo == Valor::Tipo::Logico;
        const bool nb = b.tipo == Valor::Tipo::Numero || b.tipo == Valor::Tipo::Logico;
        if (na || nb) {
            const auto ua = a.comoUnidades();
            const auto ub = b.comoUnidades();
            if (ua && ub) return signo(*ua, *ub);
        }
        if (a.tipo == Valor::Tipo::Texto && b.tipo == Valor::Tipo::Texto)
            return a.texto == b.texto ? 0 : (a.texto < b.texto ? -1 : 1);
        return signo(a.comoTexto(), b.comoTexto());
    };
    const FormatoRegional& regional = FormatoRegional::actual();
    switch (n.op) {
    case Op::Suma: {
        const Valor a = arg(0), b = arg(1);
        // Any text operand makes + a concatenation. A date plus a number adds days, converting
        // units to milliseconds: adding 1.5 moves the moment 36 hours and keeps a.parte.
        const bool textos = a.tipo == Valor::Tipo::Texto || b.tipo == Valor::Tipo::Texto;
        if (textos) return Valor::deTexto(texto(a) + texto(b));
        if (a.tipo == Valor::Tipo::Fecha && !b.esNulo())
            return Valor::deMomento(a.momento.addMSecs(qint64(numero(b) * 86400000.0 / Valor::kEscala)),
                                    a.parte);
        // Two nulls stay null. One null counts as 0 through numero. The result is money when
        // either side is.
        if (a.esNulo() && b.esNulo()) return Valor::nulo();
        qint64 r = 0;
        if (__builtin_add_overflow(numero(a), numero(b), &r))
            return fallar(QStringLiteral("%1 es demasiado grande").arg(n.texto));
        return Valor::deUnidades(r, a.dinero || b.dinero);
    }
    case Op::Resta: {
        const Valor a = arg(0), b = arg(1);
        // Two dates give the days between them in units, rounded half away from zero: 36 hours
        // apart gives 1.5. A date minus a number reaches numero, which refuses dates.
        if (a.tipo == Valor::Tipo::Fecha && b.tipo == Valor::Tipo::Fecha)
            return Valor::deUnidades(
                redondearDivision(Ancho(b.momento.msecsTo(a.momento)) * Valor::kEscala, 86400000));
        qint64 r = 0;
        if (__builtin_sub_overflow(numero(a), numero(b), &r))
            return fallar(QStringLiteral("%1 es demasiado grande").arg(n.texto));
        return Valor::deUnidades(r, a.dinero || b.dinero);
    }
    case Op::Producto: {
        const Valor a = arg(0), b = arg(1);
        // Both operands carry the scale, so the product carries it twice and is divided back once.
        // This is done in 128 bits so the intermediate cannot overflow: 2.5 * 1.5 gives 3.75. The
        // range test uses the truncated quotient. The money flag ends up set when either side is
        // money.
        const Ancho p = Ancho(numero(a)) * numero(b);
        const qint64 r = redondearDivision(p, Valor::kEscala);
        if (p / Valor::kEscala > std::numeric_limits<qint64>::max() ||
            p / Valor::kEscala < std::numeric_limits<qint64>::min())
            return fallar(QStringLiteral("%1 es demasiado grande").arg(n.texto));
        return Valor::deUnidades(r, a.dinero != b.dinero || (a.dinero && b.dinero));
    }
    case Op::Cociente: {
        const Valor a = arg(0), b = arg(1);
        // The numerator is scaled up first so the quotient keeps the scale: 10 / 4 gives 2.5. The
        // result is money only for money divided by a plain number; money over money is a plain
        // ratio.
        const qint64 d = numero(b);
        if (d == 0) return fallar(QStringLiteral("%1 divide entre cero").arg(n.texto));
        return Valor::deUnidades(redondearDivision(Ancho(numero(a)) * Valor::kEscala, d),
                                 a.dinero && !b.dinero);
    }
    case Op::Div:
    case Op::Mod: {
        // Both operands are truncated to integers before dividing, so 7.9 div 2.5 is 7 div 2 = 3.
        // With C++'s truncating division, -7 mod 2 is -1. A divisor below 1 in magnitude truncates
        // to 0 and fails.
        const qint64 a = numero(arg(0)) / Valor::kEscala, b = numero(arg(1)) / Valor::kEscala;
        if (b == 0) return fallar(QStringLiteral("%1 divide entre cero").arg(n.texto));
        return Valor::deEntero(n.op == Op::Div ? a / b : a % b);
    }
    case Op::Igual:
    case Op::Distinto: {
        const auto r = comparar(ver(0), ver(1));
        // No order, as with a null against a value, counts as not equal.
        const bool igual = r && *r == 0;
        return Valor::deLogico(n.op == Op::Igual ? igual : !igual);
    }
    case Op::Menor:
    case Op::Mayor:
    case Op::MenorIgual:
    case Op::MayorIgual: {
        const auto r = comparar(ver(0), ver(1));
        if (!r) return Valor::deLogico(false);
        return Valor::deLogico(n.op == Op::Menor        ? *r < 0
                               : n.op == Op::Mayor      ? *r > 0
                               : n.op == Op::MenorIgual ? *r <= 0
                                                        : *r >= 0);
    }
    case Op::Y:
        // && and || skip the second argument when the first decides. In False and <x>, the right
        // side is neither evaluated nor checked to be boolean.
        return Valor::deLogico(logico(arg(0)) && logico(arg(1)));
    case Op::O:
        return Valor::deLogico(logico(arg(0)) || logico(arg(1)));
    case Op::OExclusivo:
        return Valor::deLogico(logico(arg(0)) != logico(arg(1)));
    case Op::No:
        return Valor::deLogico(!logico(arg(0)));
    case Op::Negativo: {
        const Valor a = arg(0);
        return Valor::deUnidades(-numero(a), a.dinero);
    }
    case Op::Iif:
        // Only the chosen branch is evaluated, so the other may hold something that would fail on
        // this row.
        return logico(arg(0)) ? arg(1) : arg(2);
    case Op::FormatFloat: {
        QString error;
        const Valor v = arg(1);
        // The format text comes first and the number second, in units, with the regional
        // separators.
        auto r =
            formatFloat(texto(arg(0)), numero(v), regional.separadorDecimal, regional.separadorMiles, error);
        if (!r) return fallar(QStringLiteral("en %1: %2").arg(n.texto, error));
        return Valor::deTexto(*r);
    }
    case Op::FormatDateTime: {
        const Valor v = arg(1);
        // Null gives empty text. A non-date is accepted only when the 'c' date-time format changes
        // its text. That text is then read as short date plus long time, or failing that as a date
        // at midnight.
        if (v.esNulo()) return Valor::deTexto(QString());
        QDateTime m = v.momento;
        if (v.tipo != Valor::Tipo::Fecha) {
            FormatoVisual f;
            f.clase = FormatoVisual::Clase::FechaHora;
            f.cadena = QStringLiteral("c");
            QString error;
            if (aplicarFormato(f, v, error).value_or(QString()) == v.comoTexto())
                return fallar(QStringLiteral("en %1, \"%2\" no es una fecha").arg(n.texto, v.comoTexto()));
            m = QDateTime::fromString(v.texto.trimmed(),
                                      regional.fechaCorta + QLatin1Char(' ') + regional.horaLarga);
            if (!m.isValid()) m = QDateTime(regional.leerFecha(v.texto), QTime(0, 0));
        }
        QString error;
        auto r = formatDateTime(texto(arg(0)), m, regional, error);
        if (!r) return fallar(QStringLiteral("en %1: %2").arg(n.texto, error));
        return Valor::deTexto(*r);
    }
    case Op::Trim:
        return Valor::deTexto(texto(arg(0)).trimmed());
    case Op::Mayusculas:
        return Valor::deTexto(texto(arg(0)).toUpper());
    case Op::Minusculas:
        return Valor::deTexto(texto(arg(0)).toLower());
    case Op::Copy: {
        const QString s = texto(arg(0));
        const qint64 desde = numero(arg(1)) / Valor::kEscala, cuantos = numero(arg(2)) / Valor::kEscala;
        // Copy is 1-based: Copy('abcdef', 2, 3) gives 'bcd'. A start below 1 or past the end, or a
        // count of 0 or less, gives empty text. A count running past the end is clipped by mid.
        // Both numbers are truncated to integers first.
        if (desde < 1 || cuantos <= 0 || desde > s.size()) return Valor::deTexto(QString());
        return Valor::deTexto(s.mid(qsizetype(desde - 1), qsizetype(std::min<qint64>(cuantos, s.size()))));
    }
    case Op::Length:
        return Valor::deEntero(texto(arg(0)).size());
    case Op::Pos:
        // indexOf counts from 0 and gives -1 when the text is absent. Adding 1 makes the position
        // 1-based, with 0 for not found: Pos('c', 'abc') is 3.
        return Valor::deEntero(texto(arg(1)).indexOf(texto(arg(0))) + 1);
    case Op::IntToStr: {
        const qint64 u = numero(arg(0));
        // Only whole values pass: IntToStr(2.5) fails instead of rounding.
        if (u % Valor::kEscala != 0)
            return fallar(QStringLiteral("en %1, %2 no es un entero").arg(n.texto, textoUnidades(u)));
        return Valor::deTexto(QString::number(u / Valor::kEscala));
    }
    case Op::FloatToStr:
        return Valor::deTexto(textoUnidades(numero(arg(0)), regional.separadorDecimal));
    case Op::StrToFloat:
    case Op::StrToInt: {
        const Valor v = arg(0);
        const auto u = v.comoUnidades();
        // Both read text or numbers through comoUnidades. StrToInt also refuses a fractional value
        // such as '2.5'.
        if (!u || (n.op == Op::StrToInt && *u % Valor::kEscala != 0))
            return fallar(QStringLiteral("en %1, \"%2\" no es un número").arg(n.texto, v.comoTexto()));
        return Valor::deUnidades(*u);
    }
    case Op::DateToStr:
    case Op::TimeToStr:
    case Op::DateTimeToStr: {
        const Valor v = arg(0);
        // A non-date is passed on as its text, unformatted.
        if (v.tipo != Valor::Tipo::Fecha) return Valor::deTexto(v.comoTexto());
        return Valor::deTexto(n.op == Op::DateToStr   ? regional.fecha(v.momento.date())
                              : n.op == Op::TimeToStr ? regional.hora(v.momento.time())
                                                      : regional.fechaHora(v.momento));
    }
    case Op::Abs: {
        const Valor a = arg(0);
        return Valor::deUnidades(std::llabs(numero(a)), a.dinero);
    }
    case Op::Round:
        // Round goes half away from zero, so 2.5 gives 3 and -2.5 gives -3. Trunc goes toward
        // zero, so -2.7 gives -2.
        return Valor::deEntero(redondearDivision(numero(arg(0)), Valor::kEscala));
    case Op::Trunc:
        return Valor::deEntero(numero(arg(0)) / Valor::kEscala);
    case Op::Nulo:
        return Valor::nulo();
    }
    return Valor::nulo();
}

// Picks the rows a total covers. In a context for the total's own data band, that context's
// desde..hasta is used. Otherwise, with page ranges, the last range listed for that band on the
// page is used, or none if the band has none there. With no context, every row is covered.
// Clamping keeps 0 <= desde <= hasta <= n, so an out-of-range context yields an empty span instead
// of bad indexes.
std::pair<int, int> Reporte::rango(const Agregado& a, const Contexto* c) const {
    const int n = filasDe(*a.banda);
    int desde = 0, hasta = n;
    if (c && c->datos == a.banda) {
        desde = c->desde;
        hasta = c->hasta;
    } else if (c && c->rangosPagina) {
        desde = hasta = 0;
        for (const RangoFilas& r : *c->rangosPagina)
            if (r.datos == a.banda) {
                desde = r.desde;
                hasta = r.hasta;
            }
    }
    if (a.flags & 2) desde = 0; // a running total
    desde = std::clamp(desde, 0, n);
    hasta = std::clamp(hasta, desde, n);
    return {desde, hasta};
}

Valor Reporte::valorAgregado(const Agregado& a, const Contexto* c) const {
    const auto [desde, hasta] = rango(a, c);
    // Count counts every row in the span, including rows whose value is absent.
    if (a.funcion == Agregado::Funcion::Cuenta) return Valor::deEntero(hasta - desde);
    qint64 suma = 0;
    int cuantos = 0;
    std::optional<qint64> extremo;
    for (int i = desde; i < hasta; ++i) {
        // The other functions skip rows where the expression had no value, and Avg divides only by
        // the rows counted.
        if (!a.presentes[size_t(i)]) continue;
        const qint64 v = a.valores[size_t(i)];
        ++cuantos;
        // A sum leaving 64 bits fails the template instead of wrapping. It is checked for every
        // function, Min and Max included.
        if (__builtin_add_overflow(suma, v, &suma))
            throw ErrorPlantilla(plantilla_.archivo, QStringLiteral("%1 es demasiado grande").arg(a.texto));
        if (!extremo || (a.funcion == Agregado::Funcion::Minimo ? v < *extremo : v > *extremo)) extremo = v;
    }
    switch (a.funcion) {
    case Agregado::Funcion::Suma:
        return Valor::deUnidades(suma, a.dinero);
    case Agregado::Funcion::Promedio:
        // Averages round half away from zero in units. With no counted rows the result is null.
        return cuantos ? Valor::deUnidades(redondearDivision(suma, cuantos), a.dinero) : Valor::nulo();
    case Agregado::Funcion::Minimo:
    case Agregado::Funcion::Maximo:
        if (!extremo) return Valor::nulo();
        // For date totals, the stored values are milliseconds since the epoch, and the extreme is
        // turned back into a moment.
        if (a.fechas) return Valor::deMomento(QDateTime::fromMSecsSinceEpoch(*extremo));
        return Valor::deUnidades(*extremo, a.dinero);
    case Agregado::Funcion::Cuenta:
        break;
    }
    return Valor::nulo();
}

// An empty format shows the value's plain text. A format that cannot be applied fails with the
// object's name.
QString Reporte::mostrar(const Valor& v, const FormatoVisual& f, const Donde& donde) const {
    if (f.vacio()) return v.comoTexto();
    QString error;
    auto r = aplicarFormato(f, v, error);
    if (!r) errorValor(plantilla_.archivo, donde.objeto, error);
    return *r;
}

// What preparing left, read while evaluating and laying out.
const Reporte::DatosBanda* Reporte::datosDe(const Banda& banda) const {
    // A linear search by band address. It returns null when preparing left nothing for the band.
    for (const DatosBanda& d : bandas_)
        if (d.banda == &banda) return &d;
    return nullptr;
}

// A band that is not a data band prints once. A prepared data band has its filtered row count. An
// unprepared band without a data set repeats banda.filas times, and one with a data set covers all
// filas_ rows.
int Reporte::filasDe(const Banda& banda) const {
    if (banda.tipo != Banda::Tipo::Datos) return 1;
    if (const DatosBanda* d = datosDe(banda)) return int(d->filas.size());
    return banda.conjunto.isEmpty() ? banda.filas : filas_;
}

// Maps the band's i-th printed row to a row of the data. It goes through the prepared list, giving
// -1 outside it. Otherwise it gives filaInicial_ for a band without a data set, and i itself for
// one with a data set.
int Reporte::filaDe(const Banda& banda, int i) const {
    if (const DatosBanda* d = datosDe(banda))
        return i >= 0 && i < int(d->filas.size()) ? d->filas[size_t(i)] : -1;
    return banda.conjunto.isEmpty() ? filaInicial_ : i;
}

// A row starts a group at level nivel when a key at that level or any outer one differs from the
// previous row, so a change in an outer group also restarts inner ones. With level-0 keys A, A, B
// and level-1 keys x, y, y, row 2 starts a level-1 group. Row 0 always starts one. A band without
// prepared data never starts one after row 0.
bool Reporte::empiezaGrupo(const Banda& datos, int nivel, int i) const {
    if (i <= 0) return true;
    const DatosBanda* d = datosDe(datos);
    if (!d) return false;
    for (int l = 0; l <= nivel && l < int(d->claves.size()); ++l)
        if (d->claves[size_t(l)][size_t(i)] != d->claves[size_t(l)][size_t(i - 1)]) return true;
    return false;
}
