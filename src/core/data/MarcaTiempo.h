#pragma once
// A Firebird timestamp as the server keeps it: to the ten-thousandth of a
// second. QDateTime stops at the millisecond, and a timestamp can be part of a
// key (CAJA_DIARIA is keyed by FECHA_HORA + USUARIO): read into a QDateTime and
// written back, 10:00:00.1234 would look for 10:00:00.1230, which is another
// entry or none. So TIMESTAMP columns come out of the data layer as this type
// and go back to the server unchanged.
//
// In a QVariant it converts to QDateTime (toDateTime(), to the millisecond, local
// time), to QDate and to QString (texto()), so code that only shows a date keeps
// working as with a QDateTime.
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>

class MarcaTiempo {
public:
    static constexpr quint32 kPorSegundo = 10'000;
    static constexpr quint32 kPorDia = 86'400 * kPorSegundo;

    MarcaTiempo() = default; // null
    // fraccion: ten-thousandths of a second since midnight (Firebird's ISC_TIME).
    MarcaTiempo(QDate fecha, quint32 fraccion) : fecha_(fecha), fraccion_(fecha.isValid() ? fraccion : 0) {}
    // To the millisecond; null for an invalid QDateTime.
    static MarcaTiempo desde(const QDateTime& momento);

    bool esNula() const { return !fecha_.isValid(); }
    QDate fecha() const { return fecha_; }
    quint32 fraccion() const { return fraccion_; }
    QTime hora() const; // the extra digit dropped
    QDateTime fechaHora() const;
    // "2024-03-01 10:00:00.1234", as isql writes it; empty when null.
    QString texto() const;

    // Makes the QVariant conversions known; idempotent. Whoever hands the type
    // out in a QVariant (Sentencia) calls it first.
    static void registrarConversiones();

    friend bool operator==(const MarcaTiempo& a, const MarcaTiempo& b) {
        return a.fecha_ == b.fecha_ && a.fraccion_ == b.fraccion_;
    }
    friend bool operator<(const MarcaTiempo& a, const MarcaTiempo& b) {
        return a.fecha_ != b.fecha_ ? a.fecha_ < b.fecha_ : a.fraccion_ < b.fraccion_;
    }

private:
    QDate fecha_;
    quint32 fraccion_ = 0;
};

Q_DECLARE_METATYPE(MarcaTiempo)
