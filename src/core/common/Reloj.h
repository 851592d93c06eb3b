#pragma once
// Where the module takes the time from. Everything dated (journal rows, ledger
// entries, tickets, log lines, the history's "today") asks the session's clock,
// so a test can fix the moment and never fail at midnight.
#include <QDate>
#include <QDateTime>

class Reloj {
public:
    virtual ~Reloj() = default;
    virtual QDateTime ahora() const { return QDateTime::currentDateTime(); }
    QDate hoy() const { return ahora().date(); }
};

// A clock that stays where it is put.
class RelojFijo : public Reloj {
public:
    explicit RelojFijo(QDateTime momento) : momento_(std::move(momento)) {}
    QDateTime ahora() const override { return momento_; }
    void fijar(QDateTime momento) { momento_ = std::move(momento); }

private:
    QDateTime momento_;
};
