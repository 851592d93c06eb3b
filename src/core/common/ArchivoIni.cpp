#include "ArchivoIni.h"

#include "Errores.h"
#include "Texto1252.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <unistd.h>

namespace {
// The file is Windows-1252 text; lines are kept with their own endings.
QList<QByteArray> lineas(const QByteArray& contenido) {
    QList<QByteArray> r;
    qsizetype inicio = 0;
    while (inicio < contenido.size()) {
        qsizetype fin = contenido.indexOf('\n', inicio);
        fin = fin < 0 ? contenido.size() : fin + 1;
        r.append(contenido.mid(inicio, fin - inicio));
        inicio = fin;
    }
    return r;
}

QByteArray sinFinDeLinea(QByteArray l) {
    while (l.endsWith('\n') || l.endsWith('\r'))
        l.chop(1);
    return l;
}

QByteArray recortar(const QByteArray& l) {
    qsizetype a = 0, b = l.size();
    while (a < b && (l[a] == ' ' || l[a] == '\t'))
        ++a;
    while (b > a && (l[b - 1] == ' ' || l[b - 1] == '\t'))
        --b;
    return l.mid(a, b - a);
}

bool igualSinCaso(const QByteArray& a, const QString& b) {
    return desdeWin1252(a).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// "[name]" -> name, else empty optional-ish (returns false).
bool esSeccion(const QByteArray& l, QByteArray* nombre) {
    const QByteArray t = recortar(sinFinDeLinea(l));
    if (!t.startsWith('[')) return false;
    const qsizetype cierre = t.indexOf(']');
    if (cierre < 0) return false;
    *nombre = recortar(t.mid(1, cierre - 1));
    return true;
}

bool esClave(const QByteArray& l, QByteArray* clave, QByteArray* valor) {
    const QByteArray t = recortar(sinFinDeLinea(l));
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) return false;
    const qsizetype igual = t.indexOf('=');
    if (igual <= 0) return false;
    *clave = recortar(t.left(igual));
    *valor = recortar(t.mid(igual + 1));
    return true;
}

// Rewrites the file in place from the first byte that changes, then sets its
// length: a write cut short leaves at least the unchanged beginning whole. The
// bytes are compared with the file as it is now, not as it was read before.
bool escribirEnSitio(const QString& ruta, const QByteArray& nuevo, QString* error) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite)) {
        *error = f.errorString();
        return false;
    }
    const QByteArray actual = f.readAll();
    qsizetype desde = 0;
    while (desde < actual.size() && desde < nuevo.size() && actual[desde] == nuevo[desde])
        ++desde;
    const qsizetype resto = nuevo.size() - desde;
    const bool ok = f.seek(desde) && f.write(nuevo.constData() + desde, resto) == resto &&
                    f.resize(nuevo.size()) && f.flush() && ::fsync(f.handle()) == 0;
    if (!ok) *error = f.errorString();
    return ok;
}

QByteArray finDeLinea(const QList<QByteArray>& ls) {
    for (const auto& l : ls)
        if (l.endsWith("\r\n"))
            return "\r\n";
        else if (l.endsWith('\n'))
            return "\n";
    return "\r\n";
}
} // namespace

QString ArchivoIni::leer(const QString& ruta, const QString& seccion, const QString& clave,
                         const QString& defecto) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return defecto;
    bool dentro = false;
    for (const QByteArray& l : lineas(f.readAll())) {
        QByteArray nombre, k, v;
        if (esSeccion(l, &nombre))
            dentro = igualSinCaso(nombre, seccion);
        else if (dentro && esClave(l, &k, &v) && igualSinCaso(k, clave)) {
            // Matching quotes around a value are not part of it.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return desdeWin1252(v);
        }
    }
    return defecto;
}

void ArchivoIni::escribir(const QString& ruta, const QString& seccion, const QString& clave,
                          const QString& valor) {
    QByteArray contenido;
    {
        QFile f(ruta);
        if (f.exists() && !f.open(QIODevice::ReadOnly))
            throw ErrorRedIxo(QStringLiteral("No se puede leer %1: %2").arg(ruta, f.errorString()));
        if (f.isOpen()) contenido = f.readAll();
    }
    QList<QByteArray> ls = lineas(contenido);
    const QByteArray eol = finDeLinea(ls);
    const QByteArray nueva = aWin1252(clave) + '=' + aWin1252(valor);

    bool dentro = false, hecho = false;
    qsizetype ultimaDeSeccion = -1;
    for (qsizetype i = 0; i < ls.size() && !hecho; ++i) {
        QByteArray nombre, k, v;
        if (esSeccion(ls[i], &nombre)) {
            if (dentro) break;
            dentro = igualSinCaso(nombre, seccion);
            if (dentro) ultimaDeSeccion = i;
        } else if (dentro) {
            if (esClave(ls[i], &k, &v) && igualSinCaso(k, clave)) {
                const QByteArray l = ls[i];
                const QByteArray fin = l.mid(sinFinDeLinea(l).size());
                // Keep the line's own indentation and key spelling; replace the value only.
                const qsizetype igual = l.indexOf('=');
                ls[i] = l.left(igual + 1) + aWin1252(valor) + fin;
                hecho = true;
            } else if (!recortar(sinFinDeLinea(ls[i])).isEmpty()) {
                ultimaDeSeccion = i;
            }
        }
    }
    if (!hecho) {
        if (ultimaDeSeccion >= 0) {
            if (!ls[ultimaDeSeccion].endsWith('\n')) ls[ultimaDeSeccion] += eol;
            ls.insert(ultimaDeSeccion + 1, nueva + eol);
        } else {
            if (!ls.isEmpty() && !ls.last().endsWith('\n')) ls.last() += eol;
            ls.append('[' + aWin1252(seccion) + ']' + eol);
            ls.append(nueva + eol);
        }
    }
    QByteArray nuevo;
    for (const auto& l : ls)
        nuevo += l;
    QSaveFile salida(ruta);
    if (salida.open(QIODevice::WriteOnly)) {
        salida.write(nuevo);
        if (!salida.commit())
            throw ErrorRedIxo(QStringLiteral("No se puede escribir %1: %2").arg(ruta, salida.errorString()));
        return;
    }
    // The replace needs a new file in the folder. Where the folder takes none
    // (datos.ini writable beside an executable the cashier may not touch), the
    // file itself is rewritten.
    QString error = salida.errorString();
    if (QFileInfo::exists(ruta) && escribirEnSitio(ruta, nuevo, &error)) return;
    throw ErrorRedIxo(QStringLiteral("No se puede escribir %1: %2").arg(ruta, error));
}
