/*
 * Converts between MarcaTiempo's ten-thousandths of a second and Qt's millisecond types. It also
 * registers the QVariant converters to QDateTime, QDate and QString once per process.
 */
#include "MarcaTiempo.h"

void MarcaTiempo::registrarConversiones() {
    // A function-local static is initialised once, thread-safely, so repeated calls register
    // nothing again.
    static const bool registradas = [] {
        QMetaType::registerConverter<MarcaTiempo, QDateTime>(&MarcaTiempo::fechaHora);
        QMetaType::registerConverter<MarcaTiempo, QDate>(&MarcaTiempo::fecha);
        QMetaType::registerConverter<MarcaTiempo, QString>(&MarcaTiempo::texto);
        return true;
    }();
    Q_UNUSED(registradas);
}

MarcaTiempo MarcaTiempo::desde(const QDateTime& momento) {
    if (!momento.isValid()) return {};
    // Milliseconds times ten: 10:00:00.123 is 36,000,123 ms, stored as 360,001,230.
    return MarcaTiempo(momento.date(), quint32(momento.time().msecsSinceStartOfDay()) * 10);
}

QTime MarcaTiempo::hora() const {
    if (esNula()) return {};
    // Dividing by ten drops the last digit, so a fraction of 360,001,234 reads as 10:00:00.123.
    return QTime::fromMSecsSinceStartOfDay(int(fraccion_ / 10));
}

QDateTime MarcaTiempo::fechaHora() const {
    if (esNula()) return {};
    return QDateTime(fecha_, hora());
}

QString MarcaTiempo::texto() const {
    if (esNula()) return {};
    // With fraccion_ 360,001,234 there are 36,000 seconds and a remainder of 1234, which gives
    // "10:00:00.1234".
    const quint32 segundos = fraccion_ / kPorSegundo;
    return QStringLiteral("%1 %2:%3:%4.%5")
        .arg(fecha_.toString(Qt::ISODate))
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'))
        .arg(fraccion_ % kPorSegundo, 4, 10, QLatin1Char('0'));
}
