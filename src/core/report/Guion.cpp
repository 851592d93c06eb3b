/*
 * Scans a report script's text with regular expressions, without running it, and fills a Guion.
 * sinComentarios first turns each comment into one space and keeps strings. leerGuion then makes a
 * second copy with string contents blanked, so declaration and assignment patterns cannot match
 * inside literals. The Set('x') and Variables['x'] patterns read the copy that still has its
 * strings, because the name is the string. Every name found goes through agregar, which drops
 * empty names and duplicates that differ only in case.
 */
#include "Guion.h"

#include <QRegularExpression>

namespace {
// Appends a name unless it is empty or already present in any letter case, so the first spelling
// seen is kept: "Total" then "TOTAL" leaves only "Total".
void agregar(QStringList& lista, const QString& nombre) {
    if (!nombre.isEmpty() && !lista.contains(nombre, Qt::CaseInsensitive)) lista << nombre;
}

// The script without its comments; strings stay (Set('x', ...) names a variable).
QString sinComentarios(const QString& s, bool pascal) {
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        auto sigue = [&](const char* t) { return s.mid(i).startsWith(QLatin1String(t)); };
        // A quote opens a string that is copied whole up to the next quote of the same kind; with
        // no closing quote, the rest of the script is copied and the loop ends. In PascalScript
        // only the single quote opens a string; in the other languages double quotes do too.
        if (c == QLatin1Char('\'') || (!pascal && c == QLatin1Char('"'))) {
            const qsizetype fin = s.indexOf(c, i + 1);
            const qsizetype hasta = fin < 0 ? s.size() - 1 : fin;
            r += s.mid(i, hasta - i + 1);
            i = hasta;
        } else if (sigue("//")) {
            const qsizetype fin = s.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? s.size() : fin - 1;
            r += QLatin1Char(' ');
        } else if (pascal && c == QLatin1Char('{')) {
            const qsizetype fin = s.indexOf(QLatin1Char('}'), i);
            i = fin < 0 ? s.size() : fin;
            r += QLatin1Char(' ');
        } else if ((pascal && sigue("(*")) || (!pascal && sigue("/*"))) {
            const qsizetype fin = s.indexOf(QLatin1String(pascal ? "*)" : "*/"), i + 2);
            i = fin < 0 ? s.size() : fin + 1;
            // Each comment becomes one space, so the tokens on either side, as in "a{x}b", do not
            // join into one word.
            r += QLatin1Char(' ');
        } else {
            r += c;
        }
    }
    return r;
}
} // namespace

Guion leerGuion(const QString& texto, const QString& lenguaje) {
    Guion g;
    // An empty ScriptLanguage counts as Pascal, as does any name containing "Pascal" in any case.
    const bool pascal = lenguaje.isEmpty() || lenguaje.contains(QLatin1String("Pascal"), Qt::CaseInsensitive);
    const QString s = sinComentarios(texto, pascal);
    QString sinCadenas = s;
    // Only single-quoted strings are blanked, so 'x := 1' inside a message is not read as an
    // assignment.
    sinCadenas.replace(QRegularExpression(QStringLiteral("'[^']*'")), QStringLiteral("''"));
    static const QRegularExpression soloBloque(QStringLiteral("^\\s*begin\\s*end\\s*\\.?\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // When only whitespace or a lone begin end block is left, vacio is set and all three lists
    // stay empty.
    g.vacio = sinCadenas.trimmed().isEmpty() || soloBloque.match(sinCadenas).hasMatch();
    if (g.vacio) return g;

    // Report variables set by name.
    static const QRegularExpression set(QStringLiteral("\\bSet\\s*\\(\\s*'([^']*)'"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto m = set.globalMatch(s); m.hasNext();)
        agregar(g.variables, m.next().captured(1).trimmed());
    static const QRegularExpression porNombre(
        QStringLiteral("\\bVariables\\s*\\[\\s*'([^']*)'\\s*\\]\\s*:?="),
        QRegularExpression::CaseInsensitiveOption);
    for (auto m = porNombre.globalMatch(s); m.hasNext();)
        agregar(g.variables, m.next().captured(1).trimmed());

    // Declarations: var a, b: String;
    if (pascal) {
        // A var block runs lazily to the next begin, procedure, function, const or type, or to the
        // end. Each "names:" inside it yields comma-separated names, so "var a, b: String; c:
        // Integer;" gives a, b and c. The type names are followed by ';', not ':', so they are not
        // taken.
        static const QRegularExpression bloqueVar(
            QStringLiteral("\\bvar\\b(.*?)(?=\\b(?:begin|procedure|function|const|type)\\b|$)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression declaracion(QStringLiteral("([A-Za-z_][\\w\\s,]*):"));
        for (auto m = bloqueVar.globalMatch(sinCadenas); m.hasNext();) {
            const QString cuerpo = m.next().captured(1);
            for (auto d = declaracion.globalMatch(cuerpo); d.hasNext();)
                for (const QString& n : d.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    agregar(g.variables, n.trimmed());
        }
    }

    // Assignments: x := ..., Memo1.Text := ..., Memo1.Font.Color := ...
    const QRegularExpression asignacion(
        pascal ? QStringLiteral("\\b([A-Za-z_]\\w*(?:\\s*\\.\\s*[A-Za-z_]\\w*)*)\\s*(?:\\[[^\\]]*\\])?\\s*:=")
               : QStringLiteral(
                     "\\b([A-Za-z_]\\w*(?:\\s*\\.\\s*[A-Za-z_]\\w*)*)\\s*(?:\\[[^\\]]*\\])?\\s*=(?!=)"));
    // Spaces are removed before splitting. A single part is a plain variable, and targets on
    // Report or Engine are ignored. Text, Memo or Lines as the first property marks the object's
    // text; anything else, such as "Memo1 . Font . Color", is kept whole as "Memo1.Font.Color".
    auto objetoYPropiedad = [&](QString destino) {
        destino.remove(QLatin1Char(' '));
        const QStringList partes = destino.split(QLatin1Char('.'));
        if (partes.size() == 1) {
            agregar(g.variables, partes[0]);
            return;
        }
        const QString objeto = partes[0];
        if (objeto.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0 ||
            objeto.compare(QLatin1String("Engine"), Qt::CaseInsensitive) == 0)
            return;
        const QString propiedad = partes[1];
        if (propiedad.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 ||
            propiedad.compare(QLatin1String("Memo"), Qt::CaseInsensitive) == 0 ||
            propiedad.compare(QLatin1String("Lines"), Qt::CaseInsensitive) == 0)
            agregar(g.textos, objeto);
        else
            agregar(g.propiedades, objeto + QLatin1Char('.') + partes.mid(1).join(QLatin1Char('.')));
    };
    // Pascal matches ":=", the other languages a lone "=" not followed by another "=", so "a == b"
    // is not an assignment. An index such as Lines[0] may sit between the name and the operator.
    for (auto m = asignacion.globalMatch(sinCadenas); m.hasNext();) {
        const auto r = m.next();
        // "a <= b", "a >= b", "a <> b" in C-like scripts are comparisons.
        const qsizetype antes = r.capturedEnd(1);
        const QString resto = sinCadenas.mid(antes, r.capturedEnd(0) - antes).trimmed();
        if (!pascal && (resto.startsWith(QLatin1Char('<')) || resto.startsWith(QLatin1Char('>')) ||
                        resto.startsWith(QLatin1Char('!'))))
            continue;
        objetoYPropiedad(r.captured(1));
    }
    // Text added line by line: Memo1.Lines.Add(...), Memo1.Memo.Add(...).
    static const QRegularExpression lineas(
        QStringLiteral("\\b([A-Za-z_]\\w*)\\s*\\.\\s*(?:Memo|Lines)\\s*\\.\\s*(?:Add|Clear|Text)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Calls such as Memo1.Lines.Add(...) or Memo1.Memo.Clear change text without an assignment, so
    // they also mark the object.
    for (auto m = lineas.globalMatch(sinCadenas); m.hasNext();)
        agregar(g.textos, m.next().captured(1));
    return g;
}
