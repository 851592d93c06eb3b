/*
 * Turns the text of report expressions into Expresion trees and splits a template's texts into
 * literal parts and embedded expressions. leerExpresion runs the Lector reader over the trimmed
 * text; when that fails, it accepts the whole text as a variable name with blanks. leerTexto finds
 * each delimited expression, strips a trailing display format with separarFormato, reads the rest
 * with leerExpresion, validates the format and merges adjacent literals. Each failure carries one
 * reason back through the error argument: the first one met.
 */
#include "Expresion.h"

namespace {
using T = Expresion::Tipo;

bool esLetra(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool esDeNombre(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A name as variables and data sets are written: letters, digits, '_' and
// blanks inside.
bool esNombre(QStringView s) {
    // The first character must be a letter or '_', and the rest letters, digits, '_' or blanks.
    // 'Fecha Inicial' and 'SQL Mestre' pass; '1a', 'a.b' and the empty string do not.
    if (s.isEmpty() || !esLetra(s[0])) return false;
    for (QChar c : s)
        if (!(esDeNombre(c) || c == QLatin1Char(' '))) return false;
    return true;
}

// The whole text must match one name, ignoring case, so 'PAGE#' and 'page' both give Pagina. The
// forms with and without '#' read the same.
std::optional<T> deSistema(QStringView s) {
    const struct {
        const char* nombre;
        T tipo;
    } nombres[] = {{"Date", T::Fecha},
                   {"Time", T::Hora},
                   {"Now", T::Ahora},
                   {"Page#", T::Pagina},
                   {"Page", T::Pagina},
                   {"TotalPages#", T::TotalPaginas},
                   {"TotalPages", T::TotalPaginas},
                   {"Line#", T::Linea},
                   {"Line", T::Linea},
                   {"LineThrough#", T::LineaTotal},
                   {"LineThrough", T::LineaTotal}};
    for (const auto& n : nombres)
        if (s.compare(QLatin1String(n.nombre), Qt::CaseInsensitive) == 0) return n.tipo;
    return std::nullopt;
}

// The smallest and largest argument counts a function accepts. They are checked after the call's
// arguments have been read.
struct Aridad {
    const char* nombre;
    int minimo, maximo;
};
// Names are upper case because the reader upper-cases a call's name before the lookup. The
// aggregates accept extra arguments beyond their expression. This order is also the order
// funcionesAdmitidas lists in error messages.
constexpr Aridad kFunciones[] = {
    {"IIF", 3, 3},           {"FORMATFLOAT", 2, 2}, {"FORMATDATETIME", 2, 2},
    {"TRIM", 1, 1},          {"UPPERCASE", 1, 1},   {"LOWERCASE", 1, 1},
    {"COPY", 3, 3},          {"LENGTH", 1, 1},      {"POS", 2, 2},
    {"INTTOSTR", 1, 1},      {"FLOATTOSTR", 1, 1},  {"STRTOFLOAT", 1, 1},
    {"STRTOINT", 1, 1},      {"DATETOSTR", 1, 1},   {"TIMETOSTR", 1, 1},
    {"DATETIMETOSTR", 1, 1}, {"ABS", 1, 1},         {"ROUND", 1, 1},
    {"TRUNC", 1, 1},         {"SUM", 1, 3},         {"COUNT", 1, 2},
    {"MIN", 1, 3},           {"MAX", 1, 3},         {"AVG", 1, 3},
};

// Grammar levels, loosest first: one comparison (expresion); + - or xor (simple); * / div mod and
// (termino); prefix - + not (factor); then the leaves (primario). Each level reads its operands
// from the next level and builds left-associative Operacion nodes.
class Lector {
public:
    explicit Lector(QStringView s) : s_(s) {}

    // Succeeds only when the whole input is consumed: 'a b' reads a, then fails quoting what is
    // left. error is written only on failure.
    std::optional<Expresion> leer(QString& error) {
        auto e = expresion();
        if (e && (saltar(), i_ < s_.size())) {
            fallar(QStringLiteral("no se esperaba \"%1\"").arg(s_.mid(i_, 20).toString()));
            e.reset();
        }
        if (!e) error = error_;
        return e;
    }

private:
    void saltar() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    // Keeps the first reason; failures reported while the recursion unwinds do not replace it.
    void fallar(const QString& razon) {
        if (error_.isEmpty()) error_ = razon;
    }
    // Case-insensitive, and the keyword must not run on into a name. At 'order', palabra("or")
    // fails because 'd' follows, so the text is left to be read as a name.
    bool palabra(const char* p) {
        const QLatin1String w(p);
        if (!s_.mid(i_).startsWith(w, Qt::CaseInsensitive)) return false;
        const qsizetype fin = i_ + w.size();
        if (fin < s_.size() && esDeNombre(s_[fin])) return false;
        i_ = fin;
        return true;
    }
    // Exact and case-sensitive, with no boundary check, since symbols need none.
    bool signo(const char* p) {
        const QLatin1String w(p);
        if (!s_.mid(i_).startsWith(w)) return false;
        i_ += w.size();
        return true;
    }
    // texto keeps the operation's own source text, trimmed, for error messages.
    static Expresion operacion(const char* op, std::vector<Expresion> args, QStringView fuente) {
        Expresion e;
        e.tipo = T::Operacion;
        e.nombre = QLatin1String(op);
        e.texto = fuente.trimmed().toString();
        e.args = std::move(args);
        return e;
    }

    // Reads at most one comparison, without chaining, and comparisons bind loosest. 'a = 1 and b =
    // 2' reads as a = (1 and b) and leaves '= 2' for leer to reject, so combined comparisons need
    // parentheses. Two-character symbols are tried first so that '<=' is not read as '<'.
    std::optional<Expresion> expresion() {
        const qsizetype inicio = i_;
        auto a = simple();
        if (!a) return std::nullopt;
        saltar();
        const char* op = nullptr;
        for (const char* o : {"<=", ">=", "<>", "=", "<", ">"})
            if (signo(o)) {
                op = o;
                break;
            }
        if (!op) return a;
        auto b = simple();
        if (!b) return std::nullopt;
        return operacion(op, {std::move(*a), std::move(*b)}, s_.mid(inicio, i_ - inicio));
    }

    // Left-associative: '1 - 2 - 3' builds (1 - 2) - 3. Each node's text runs from inicio to the
    // cursor.
    std::optional<Expresion> simple() {
        const qsizetype inicio = i_;
        auto a = termino();
        while (a) {
            saltar();
            const char* op = nullptr;
            if (signo("+"))
                op = "+";
            else if (signo("-"))
                op = "-";
            else if (palabra("or"))
                op = "or";
            else if (palabra("xor"))
                op = "xor";
            if (!op) break;
            auto b = termino();
            if (!b) return std::nullopt;
            a = operacion(op, {std::move(*a), std::move(*b)}, s_.mid(inicio, i_ - inicio));
        }
        return a;
    }

    // and sits at this level, above or, so 'a or b and c' reads as a or (b and c).
    std::optional<Expresion> termino() {
        const qsizetype inicio = i_;
        auto a = factor();
        while (a) {
            saltar();
            const char* op = nullptr;
            if (signo("*"))
                op = "*";
            else if (signo("/"))
                op = "/";
            else if (palabra("div"))
                op = "div";
            else if (palabra("mod"))
                op = "mod";
            else if (palabra("and"))
                op = "and";
            if (!op) break;
            auto b = factor();
            if (!b) return std::nullopt;
            a = operacion(op, {std::move(*a), std::move(*b)}, s_.mid(inicio, i_ - inicio));
        }
        return a;
    }

    // A prefix applies to one factor only: 'not a = b' reads as (not a) = b, and '-2 * 3' as (-2)
    // * 3. Unary plus leaves no node. Chains count against the depth limit of 64, so a long run of
    // signs fails instead of exhausting the stack.
    std::optional<Expresion> factor() {
        saltar();
        const qsizetype inicio = i_;
        const char* op = nullptr;
        if (signo("-"))
            op = "neg";
        else if (signo("+"))
            op = "+1";
        else if (palabra("not"))
            op = "not";
        if (op) {
            if (++profundidad_ > 64) {
                fallar(QStringLiteral("la expresión anida demasiado"));
                return std::nullopt;
            }
            auto a = factor();
            --profundidad_;
            if (!a) return std::nullopt;
            if (std::string_view(op) == "+1") return a;
            return operacion(op, {std::move(*a)}, s_.mid(inicio, i_ - inicio));
        }
        return primario();
    }

    // 'a''b' #13 'c': quoted pieces and character codes written together.
    std::optional<Expresion> cadena() {
        // A doubled quote inside a piece is one quote, so 'it''s' gives it's. A code is read in
        // decimal, from ASCII digits only, and capped at 0xFFFF. Reading stops at the first
        // character that starts neither kind of piece, even a blank, so 'a' 'b' is not one text.
        QString r;
        while (i_ < s_.size()) {
            if (s_[i_] == QLatin1Char('\'')) {
                ++i_;
                for (;;) {
                    if (i_ >= s_.size()) {
                        fallar(QStringLiteral("falta la comilla que cierra el texto"));
                        return std::nullopt;
                    }
                    if (s_[i_] == QLatin1Char('\'')) {
                        if (i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('\'')) {
                            r += QLatin1Char('\'');
                            i_ += 2;
                            continue;
                        }
                        ++i_;
                        break;
                    }
                    r += s_[i_++];
                }
            } else if (s_[i_] == QLatin1Char('#') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit()) {
                ++i_;
                int codigo = 0;
                while (i_ < s_.size() && s_[i_].isDigit() && s_[i_].unicode() <= '9') {
                    codigo = std::min(codigo * 10 + (s_[i_].unicode() - '0'), 0xFFFF);
                    ++i_;
                }
                r += QChar(char16_t(codigo));
            } else {
                break;
            }
        }
        return Expresion::literal(r);
    }

    std::optional<Expresion> referencia() {
        // <...>: a column, a variable (blanks allowed) or a system value.
        const qsizetype inicio = i_;
        // Scans to the first '>' outside double quotes, so <dbReporte."A>B"> keeps its column
        // whole.
        ++i_;
        QChar comilla;
        qsizetype j = i_;
        for (; j < s_.size(); ++j) {
            if (!comilla.isNull()) {
                if (s_[j] == comilla) comilla = QChar();
            } else if (s_[j] == QLatin1Char('"')) {
                comilla = s_[j];
            } else if (s_[j] == QLatin1Char('>')) {
                break;
            }
        }
        if (j >= s_.size()) {
            fallar(QStringLiteral("falta el '>' que cierra \"%1\"").arg(s_.mid(inicio, 30).toString()));
            return std::nullopt;
        }
        const QStringView dentro = s_.mid(i_, j - i_).trimmed();
        i_ = j + 1;
        Expresion e;
        e.texto = s_.mid(inicio, i_ - inicio).toString();
        // A column is tried first, then a system value, then a variable name. If campo left an
        // error, the text looked like a column but was malformed, so the other readings are not
        // tried.
        if (auto c = campo(dentro, e)) return c;
        if (!error_.isEmpty()) return std::nullopt;
        if (auto t = deSistema(dentro)) {
            e.tipo = *t;
            return e;
        }
        if (esNombre(dentro)) {
            e.tipo = T::Variable;
            e.nombre = dentro.toString();
            return e;
        }
        fallar(QStringLiteral("<%1> no es una columna ni una variable").arg(dentro.toString()));
        return std::nullopt;
    }

    // Conjunto."COLUMNA", exactly; nothing (and no error) when it is not that form.
    std::optional<Expresion> campo(QStringView s, Expresion plantilla) {
        // 'dbReporte."MONTO"' gives conjunto dbReporte and nombre MONTO. The first '."' splits the
        // two. A text starting with it, or whose part before it is not a name, is not a column.
        const qsizetype punto = s.indexOf(QLatin1String(".\""));
        if (punto <= 0) return std::nullopt;
        const QStringView conjunto = s.left(punto).trimmed();
        if (!esNombre(conjunto)) return std::nullopt;
        // From here on the text is a column attempt, so errors are recorded: 'a."' is too short,
        // and 'a."X' lacks its closing quote.
        if (!s.endsWith(QLatin1Char('"')) || s.size() < punto + 3) {
            fallar(QStringLiteral("%1 no es una columna bien escrita").arg(s.toString()));
            return std::nullopt;
        }
        const QStringView columna = s.mid(punto + 2, s.size() - punto - 3);
        if (columna.isEmpty() || columna.contains(QLatin1Char('"'))) {
            fallar(QStringLiteral("%1 no nombra una columna").arg(s.toString()));
            return std::nullopt;
        }
        // plantilla arrives with the caller's source text already set in texto.
        plantilla.tipo = T::Campo;
        plantilla.conjunto = conjunto.toString();
        plantilla.nombre = columna.toString();
        return plantilla;
    }

    std::optional<Expresion> primario() {
        // Texts, numbers, parentheses, <...> references, Set."COL" columns, keywords, system
        // names, variables and calls are told apart by the first character and the name that
        // follows it.
        saltar();
        if (i_ >= s_.size()) {
            fallar(i_ == 0 ? QStringLiteral("expresión vacía")
                           : QStringLiteral("la expresión termina antes de tiempo"));
            return std::nullopt;
        }
        const QChar c = s_[i_];
        const qsizetype inicio = i_;
        if (c == QLatin1Char('\'') || (c == QLatin1Char('#') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit()))
            return cadena();
        // Digits with an optional fraction; the fraction is taken only when a digit follows the
        // dot, so in '12.' the dot is left for leer to reject. A name character right after, as in
        // '12abc', fails. The number stays as written in texto and is not converted here.
        if (c.isDigit()) {
            while (i_ < s_.size() && s_[i_].isDigit())
                ++i_;
            if (i_ + 1 < s_.size() && s_[i_] == QLatin1Char('.') && s_[i_ + 1].isDigit()) {
                ++i_;
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
            }
            if (i_ < s_.size() && esDeNombre(s_[i_])) {
                fallar(QStringLiteral("\"%1\" no es un número").arg(s_.mid(inicio, 20).toString()));
                return std::nullopt;
            }
            Expresion e;
            e.tipo = T::Numero;
            e.texto = s_.mid(inicio, i_ - inicio).toString();
            return e;
        }
        // Parentheses count against the same depth limit as prefixes and calls.
        if (c == QLatin1Char('(')) {
            ++i_;
            if (++profundidad_ > 64) {
                fallar(QStringLiteral("la expresión anida demasiado"));
                return std::nullopt;
            }
            auto e = expresion();
            --profundidad_;
            if (!e) return std::nullopt;
            saltar();
            if (i_ >= s_.size() || s_[i_] != QLatin1Char(')')) {
                fallar(QStringLiteral("falta el ')'"));
                return std::nullopt;
            }
            ++i_;
            return e;
        }
        if (c == QLatin1Char('<')) return referencia();
        if (!esLetra(c)) {
            fallar(QStringLiteral("no se esperaba \"%1\"").arg(s_.mid(i_, 20).toString()));
            return std::nullopt;
        }
        // A data set's name may hold blanks: SQL Mestre."PLACA".
        qsizetype j = i_;
        while (j < s_.size() && (esDeNombre(s_[j]) || s_[j] == QLatin1Char(' ')))
            ++j;
        bool conClave = false; // "a and dbReporte."X"" is not a data set called "a and dbReporte"
        for (const QStringView w : s_.mid(i_, j - i_).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            for (const char* clave : {"and", "or", "xor", "div", "mod", "not"})
                if (w.compare(QLatin1String(clave), Qt::CaseInsensitive) == 0) conClave = true;
        // A name, blanks allowed, followed directly by '."' is a column written without <...>. It
        // ends at the next double quote after the opening one.
        if (!conClave && j + 1 < s_.size() && s_[j] == QLatin1Char('.') && s_[j + 1] == QLatin1Char('"')) {
            const qsizetype cierre = s_.indexOf(QLatin1Char('"'), j + 2);
            if (cierre < 0) {
                fallar(QStringLiteral("falta la comilla que cierra la columna de \"%1\"")
                           .arg(s_.mid(i_, 30).toString()));
                return std::nullopt;
            }
            const QStringView fuente = s_.mid(i_, cierre + 1 - i_);
            i_ = cierre + 1;
            Expresion e;
            e.texto = fuente.toString();
            auto r = campo(fuente, e);
            if (!r && error_.isEmpty()) fallar(QStringLiteral("%1 no es una columna").arg(fuente.toString()));
            return r;
        }
        // Not a column, so the name is reread without blanks. In 'Fecha Inicial' only Fecha is
        // taken here.
        j = i_;
        while (j < s_.size() && esDeNombre(s_[j]))
            ++j;
        if (j < s_.size() && s_[j] == QLatin1Char('#')) ++j; // Page#, Line#
        const QStringView nombre = s_.mid(i_, j - i_);
        i_ = j;
        Expresion e;
        e.texto = nombre.toString();
        // A keyword where a value belongs, as in 'and x', is an unfinished expression.
        for (const char* clave : {"and", "or", "xor", "div", "mod", "not"})
            if (nombre.compare(QLatin1String(clave), Qt::CaseInsensitive) == 0) {
                fallar(QStringLiteral("falta un valor antes de \"%1\"").arg(nombre.toString()));
                return std::nullopt;
            }
        // The spelling is normalized to True or False whatever case was written.
        if (nombre.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            nombre.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            e.tipo = T::Logico;
            e.texto = nombre.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("True")
                          : QStringLiteral("False");
            return e;
        }
        // Null and Nil read as the argument-less function NULL, without going through the function
        // table.
        if (nombre.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0 ||
            nombre.compare(QLatin1String("Nil"), Qt::CaseInsensitive) == 0) {
            e.tipo = T::Funcion;
            e.nombre = QStringLiteral("NULL");
            return e;
        }
        // Blanks may separate a name from its '('.
        saltar();
        const bool llamada = i_ < s_.size() && s_[i_] == QLatin1Char('(');
        // System names take precedence over variables and functions. Only empty parentheses after
        // Date, Time or Now are swallowed; anything else after a system name is left unread.
        if (auto t = deSistema(nombre)) {
            if (llamada && (*t == T::Fecha || *t == T::Hora || *t == T::Ahora)) {
                // Date(), Now()
                qsizetype k = i_ + 1;
                while (k < s_.size() && s_[k].isSpace())
                    ++k;
                if (k < s_.size() && s_[k] == QLatin1Char(')')) i_ = k + 1;
            }
            e.tipo = *t;
            return e;
        }
        // A bare name not followed by '(' is a variable.
        if (!llamada) {
            e.tipo = T::Variable;
            e.nombre = nombre.toString();
            return e;
        }
        // Function names match case-insensitively through upper-casing. An unknown name fails,
        // listing every supported one.
        const QString funcion = nombre.toString().toUpper();
        const Aridad* aridad = nullptr;
        for (const Aridad& a : kFunciones)
            if (funcion == QLatin1String(a.nombre)) aridad = &a;
        if (!aridad) {
            fallar(QStringLiteral("la función %1 no se admite (se admiten %2)")
                       .arg(nombre.toString(), funcionesAdmitidas().join(QStringLiteral(", "))));
            return std::nullopt;
        }
        ++i_; // (
        // Arguments are full expressions, so IIF(<a> = 1, 'x', 'y') needs no extra parentheses
        // around the comparison.
        if (++profundidad_ > 64) {
            fallar(QStringLiteral("la expresión anida demasiado"));
            return std::nullopt;
        }
        e.tipo = T::Funcion;
        e.nombre = funcion;
        saltar();
        // 'F()' gives no arguments; the arity check below then judges the count.
        if (i_ < s_.size() && s_[i_] == QLatin1Char(')')) {
            ++i_;
        } else {
            for (;;) {
                auto a = expresion();
                if (!a) return std::nullopt;
                e.args.push_back(std::move(*a));
                saltar();
                if (i_ < s_.size() && s_[i_] == QLatin1Char(',')) {
                    ++i_;
                    continue;
                }
                if (i_ < s_.size() && s_[i_] == QLatin1Char(')')) {
                    ++i_;
                    break;
                }
                fallar(QStringLiteral("falta el ')' de %1").arg(nombre.toString()));
                return std::nullopt;
            }
        }
        --profundidad_;
        const int n = int(e.args.size());
        // 'COPY(<s>, 1)' fails with 'COPY lleva 3 argumentos y tiene 2'. SUM with four arguments
        // fails with the range form of the message.
        if (n < aridad->minimo || n > aridad->maximo) {
            fallar(aridad->minimo == aridad->maximo
                       ? QStringLiteral("%1 lleva %2 argumentos y tiene %3")
                             .arg(nombre.toString())
                             .arg(aridad->minimo)
                             .arg(n)
                       : QStringLiteral("%1 lleva de %2 a %3 argumentos y tiene %4")
                             .arg(nombre.toString())
                             .arg(aridad->minimo)
                             .arg(aridad->maximo)
                             .arg(n));
            return std::nullopt;
        }
        // texto spans the whole call, from the name to its ')'.
        e.texto = s_.mid(inicio, i_ - inicio).toString();
        return e;
    }

    // A view over the caller's text, which must outlive the reader. i_ is the cursor, profundidad_
    // is the nesting shared by prefixes, parentheses and calls, and error_ holds the first error.
    QStringView s_;
    qsizetype i_ = 0;
    int profundidad_ = 0;
    QString error_;
};

// " #n%2.2n" at the end of a text's expression: its display format.
QStringView separarFormato(QStringView s, FormatoVisual& formato) {
    // Quoted parts are skipped. A '#' counts only after a blank and before n, d or b in either
    // case, so a character code such as #13 is never taken; the last such '#' wins. '<x> #n%2.2n'
    // gives class Numero, the format string '%2.2n' and the expression '<x> '.
    QChar comilla;
    qsizetype encontrado = -1;
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s[k];
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
            continue;
        }
        if (c == QLatin1Char('#') && k > 0 && s[k - 1].isSpace() && k + 1 < s.size()) {
            const char16_t clase = s[k + 1].toLower().unicode();
            if (clase == u'n' || clase == u'd' || clase == u'b') encontrado = k;
        }
    }
    if (encontrado < 0) return s;
    const char16_t clase = s[encontrado + 1].toLower().unicode();
    formato.clase = clase == u'n'   ? FormatoVisual::Clase::Numero
                    : clase == u'd' ? FormatoVisual::Clase::FechaHora
                                    : FormatoVisual::Clase::Logico;
    formato.cadena = s.mid(encontrado + 2).toString();
    return s.left(encontrado);
}
} // namespace

// Built once, in the order of kFunciones.
const QStringList& funcionesAdmitidas() {
    static const QStringList nombres = [] {
        QStringList r;
        for (const Aridad& a : kFunciones)
            r << QLatin1String(a.nombre);
        return r;
    }();
    return nombres;
}

// Expects the upper-case names the reader stores.
bool esAgregado(const QString& f) {
    return f == QLatin1String("SUM") || f == QLatin1String("COUNT") || f == QLatin1String("MIN") ||
           f == QLatin1String("MAX") || f == QLatin1String("AVG");
}

// The text is trimmed first, and empty text fails at once.
std::optional<Expresion> leerExpresion(QStringView fuente, QString& error) {
    const QStringView s = fuente.trimmed();
    if (s.isEmpty()) {
        error = QStringLiteral("expresión vacía");
        return std::nullopt;
    }
    QString motivo;
    auto e = Lector(s).leer(motivo);
    if (e) return e;
    // A variable's name may hold blanks even without <...>: [Fecha Inicial]
    // (but "a and" is an expression left unfinished, not a name).
    bool conClave = false;
    // 'Fecha Inicial' fails in the reader, which stops after Fecha, and is accepted here as one
    // variable. 'x and' fails either way.
    for (const QStringView w : s.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const char* clave : {"and", "or", "xor", "div", "mod", "not"})
            if (w.compare(QLatin1String(clave), Qt::CaseInsensitive) == 0) conClave = true;
    if (esNombre(s) && !conClave) {
        Expresion v;
        v.tipo = T::Variable;
        v.nombre = s.toString();
        v.texto = v.nombre;
        return v;
    }
    // The reader's first reason is kept inside the message, next to the whole expression.
    error = QStringLiteral("la expresión [%1] no se puede leer: %2").arg(s.toString(), motivo);
    return std::nullopt;
}

// Splits a text into literal parts and expressions between abre and cierra. With '[' and ']',
// 'Total: [<x> #n%2.2n] Bs' gives the literal 'Total: ', the expression <x> with a number format,
// and the literal ' Bs'. Any failure returns nothing, with the reason in error.
std::optional<std::vector<Expresion>> leerTexto(QStringView texto, QChar abre, QChar cierra, QString& error) {
    std::vector<Expresion> partes;
    QString literal;
    qsizetype i = 0;
    while (i < texto.size()) {
        if (texto[i] != abre) {
            literal += texto[i++];
            continue;
        }
        // The expression ends at the matching delimiter; delimiters inside
        // quotes or nested ones do not end it.
        int nivel = 0;
        QChar comilla;
        qsizetype j = i;
        for (; j < texto.size(); ++j) {
            const QChar c = texto[j];
            if (!comilla.isNull()) {
                if (c == comilla) comilla = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                comilla = c;
            else if (c == abre)
                ++nivel;
            else if (c == cierra && --nivel == 0)
                break;
        }
        // An opening delimiter without its match fails, quoting up to 40 characters from where it
        // starts.
        if (j >= texto.size()) {
            error = QStringLiteral("falta el '%1' que cierra la expresión que empieza en \"%2\"")
                        .arg(cierra)
                        .arg(texto.mid(i, 40).toString());
            return std::nullopt;
        }
        FormatoVisual formato;
        const QStringView dentro = separarFormato(texto.mid(i + 1, j - i - 1), formato);
        auto e = leerExpresion(dentro, error);
        if (!e) return std::nullopt;
        if (!formato.vacio()) {
            QString razon;
            // Formats are checked here, so a bad one fails when the template is read rather than
            // when it is painted.
            if (!validarFormato(formato, razon)) {
                error = QStringLiteral("el formato de [%1]: %2").arg(dentro.toString(), razon);
                return std::nullopt;
            }
            e->formato = formato;
        }
        // The literal gathered so far goes in before the expression, which keeps them in order.
        if (!literal.isEmpty()) partes.push_back(Expresion::literal(std::exchange(literal, QString())));
        // An unformatted constant text merges into the literal before it, so "a['b']c" ends as the
        // single literal abc.
        if (e->tipo == T::Literal && e->formato.vacio() && !partes.empty() &&
            partes.back().tipo == T::Literal)
            partes.back().texto += e->texto;
        else
            partes.push_back(std::move(*e));
        i = j + 1;
    }
    if (!literal.isEmpty()) {
        if (!partes.empty() && partes.back().tipo == T::Literal && partes.back().formato.vacio())
            partes.back().texto += literal;
        else
            partes.push_back(Expresion::literal(literal));
    }
    return partes;
}

// The inverse of the reader's quoted texts: quotes are doubled and the whole is wrapped in quotes,
// so it's becomes 'it''s'. This lets any text be used as a constant in an expression.
QString expresionTexto(const QString& valor) {
    QString r = valor;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}
