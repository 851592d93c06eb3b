#pragma once
// The workstation's regional formats, in one place. Bill amounts arrive from the
// network as text in these same conventions, so reading and showing agree.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

struct FormatoRegional {
    QString fechaCorta = QStringLiteral("dd/MM/yyyy"); // short date
    QString horaLarga = QStringLiteral("HH:mm:ss");    // long time
    QChar separadorDecimal = QLatin1Char('.');
    QChar separadorMiles = QLatin1Char(',');

    QString fecha(const QDate& d) const { return d.toString(fechaCorta); }
    QString hora(const QTime& t) const { return t.toString(horaLarga); }
    QString fechaHora(const QDateTime& dt) const {
        return fecha(dt.date()) + QLatin1Char(' ') + hora(dt.time());
    }
    QDate leerFecha(const QString& texto) const { return QDate::fromString(texto.trimmed(), fechaCorta); }

    // The module's one setting; nothing else reads the system locale.
    static const FormatoRegional& actual();
};
