#include "Expresion.h"

namespace {
bool esNombre(QStringView s) {
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == QLatin1Char('_'))) return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' '))) return false;
    return true;
}

bool esNumero(QStringView s) {
    for (QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return false;
    bool ok = false;
    (void)s.toDouble(&ok);
    return ok;
}

// '...' with '' standing for one quote; nothing when it is not exactly that.
std::optional<QString> cadena(QStringView s) {
    if (s.size() < 2 || s.front() != QLatin1Char('\'') || s.back() != QLatin1Char('\'')) return std::nullopt;
    QString r;
    r.reserve(s.size() - 2);
    for (qsizetype i = 1; i < s.size() - 1; ++i) {
        if (s[i] == QLatin1Char('\'')) {
            if (i + 1 < s.size() - 1 && s[i + 1] == QLatin1Char('\'')) {
                r += QLatin1Char('\'');
                ++i;
                continue;
            }
            return std::nullopt; // a lone quote inside: two strings, or an operator
        }
        r += s[i];
    }
    return r;
}

std::optional<Expresion::Tipo> deSistema(QStringView s) {
    using T = Expresion::Tipo;
    const struct {
        const char* nombre;
        T tipo;
    } nombres[] = {{"Date", T::Fecha},
                   {"Time", T::Hora},
                   {"Page#", T::Pagina},
                   {"Page", T::Pagina},
                   {"TotalPages#", T::TotalPaginas},
                   {"TotalPages", T::TotalPaginas},
                   {"Line#", T::Linea},
                   {"Line", T::Linea}};
    for (const auto& n : nombres)
        if (s.compare(QLatin1String(n.nombre), Qt::CaseInsensitive) == 0) return n.tipo;
    return std::nullopt;
}
} // namespace

std::optional<Expresion> leerExpresion(QStringView fuente, QString& error) {
    QStringView s = fuente.trimmed();
    if (s.size() >= 2 && s.front() == QLatin1Char('<') && s.back() == QLatin1Char('>'))
        s = s.mid(1, s.size() - 2).trimmed();
    Expresion e;
    e.texto = fuente.trimmed().toString();
    if (s.isEmpty()) {
        error = QStringLiteral("expresión vacía");
        return std::nullopt;
    }
    if (auto c = cadena(s)) return Expresion::literal(*c);
    if (esNumero(s)) return Expresion::literal(s.toString());
    if (auto t = deSistema(s)) {
        e.tipo = *t;
        return e;
    }
    // Conjunto."COLUMNA": the column name quoted, the data set's name before the dot.
    const qsizetype punto = s.indexOf(QLatin1String(".\""));
    if (punto > 0 && s.back() == QLatin1Char('"') && s.size() > punto + 3) {
        const QStringView conjunto = s.left(punto).trimmed();
        const QStringView columna = s.mid(punto + 2, s.size() - punto - 3);
        if (esNombre(conjunto) && !columna.isEmpty() && !columna.contains(QLatin1Char('"'))) {
            e.tipo = Expresion::Tipo::Campo;
            e.conjunto = conjunto.toString();
            e.nombre = columna.toString();
            return e;
        }
    }
    if (esNombre(s)) {
        e.tipo = Expresion::Tipo::Variable;
        e.nombre = s.toString();
        return e;
    }
    error = QStringLiteral("la expresión [%1] no se admite (solo textos, columnas de dbReporte, variables, "
                           "Date, Time, Page#, TotalPages# y Line#)")
                .arg(e.texto);
    return std::nullopt;
}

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
        if (j >= texto.size()) {
            error = QStringLiteral("falta el '%1' que cierra la expresión que empieza en \"%2\"")
                        .arg(cierra)
                        .arg(texto.mid(i, 40).toString());
            return std::nullopt;
        }
        auto e = leerExpresion(texto.mid(i + 1, j - i - 1), error);
        if (!e) return std::nullopt;
        if (!literal.isEmpty()) partes.push_back(Expresion::literal(std::exchange(literal, QString())));
        if (e->tipo == Expresion::Tipo::Literal && !partes.empty() &&
            partes.back().tipo == Expresion::Tipo::Literal)
            partes.back().texto += e->texto;
        else
            partes.push_back(std::move(*e));
        i = j + 1;
    }
    if (!literal.isEmpty()) {
        if (!partes.empty() && partes.back().tipo == Expresion::Tipo::Literal)
            partes.back().texto += literal;
        else
            partes.push_back(Expresion::literal(literal));
    }
    return partes;
}

QString expresionTexto(const QString& valor) {
    QString r = valor;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}
