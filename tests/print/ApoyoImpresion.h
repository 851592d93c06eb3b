#pragma once
// What the printing tests share: reading a port's bytes back, the golden files,
// a row from a table of values, and a comparison that says where two byte
// streams part.
#include "print/FilaTicket.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <gtest/gtest.h>

inline QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << ruta.toStdString();
        return {};
    }
    return f.readAll();
}

inline QByteArray golden(const char* nombre) {
    return leerArchivo(QStringLiteral(REDIXO_FIXTURES_DIR "/print/") + QLatin1StringView(nombre));
}

inline FilaTicket filaDe(QVariantHash valores) {
    return [valores = std::move(valores)](const QString& c) { return valores.value(c); };
}

// The moment every golden ticket was printed at.
inline QDateTime momentoFijo() {
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

// Lines split after each CR LF (the terminator kept).
inline QList<QByteArray> lineasDe(const QByteArray& b) {
    QList<QByteArray> r;
    qsizetype inicio = 0;
    while (inicio < b.size()) {
        qsizetype fin = b.indexOf("\r\n", inicio);
        fin = fin < 0 ? b.size() : fin + 2;
        r.append(b.mid(inicio, fin - inicio));
        inicio = fin;
    }
    return r;
}

inline std::string visible(const QByteArray& b) {
    std::string s;
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\')
            s += c;
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            s += hex;
        }
    }
    return s;
}

// Byte-for-byte, reporting the first line that differs.
inline ::testing::AssertionResult mismosBytes(const QByteArray& real, const QByteArray& esperado) {
    if (real == esperado) return ::testing::AssertionSuccess();
    const auto r = lineasDe(real), e = lineasDe(esperado);
    for (qsizetype i = 0; i < std::max(r.size(), e.size()); ++i) {
        const QByteArray a = i < r.size() ? r[i] : QByteArray("<none>");
        const QByteArray b = i < e.size() ? e[i] : QByteArray("<none>");
        if (a != b)
            return ::testing::AssertionFailure() << "line " << i + 1 << " differs\n  got:      " << visible(a)
                                                 << "\n  expected: " << visible(b);
    }
    return ::testing::AssertionFailure() << "streams differ";
}
