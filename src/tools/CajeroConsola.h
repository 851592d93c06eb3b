/*
 * A cashier that writes the data module's notices to the technician's error stream. Each notice
 * becomes a "title: text" line with "\r\n" turned into "\n", flushed at once. It answers no to
 * every question and drops detail messages.
 */
#pragma once
#include "common/Cajero.h"

#include <QTextStream>

// The data module speaks to the cashier through this; here the technician reads it.
class CajeroConsola : public Cajero {
public:
    explicit CajeroConsola(QTextStream& errores) : errores_(errores) {}
    void aviso(Icono, const QString& titulo, const QString& texto) override {
        QString t = texto;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        errores_ << (titulo.isEmpty() ? QString() : titulo + QStringLiteral(": ")) << t << '\n';
        errores_.flush();
    }
    bool pregunta(const QString&, const QString&) override { return false; }
    void detalle(const QString&) override {}
    void limpiarDetalle() override {}
    void aspectoDetalle(Aspecto) override {}

private:
    QTextStream& errores_;
};
