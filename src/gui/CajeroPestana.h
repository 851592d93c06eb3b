#pragma once
// The cashier as the workflows of one page meet it: messages and questions go
// to the window's dialogs, log lines to that page's own detail log, whichever
// page is in front.
#include "common/Cajero.h"

class QPlainTextEdit;

class CajeroPestana : public Cajero {
public:
    CajeroPestana(QPlainTextEdit& log, Cajero& dialogos) : log_(log), dialogos_(dialogos) {}

    void aviso(Icono icono, const QString& titulo, const QString& texto) override;
    bool pregunta(const QString& titulo, const QString& texto) override;
    void detalle(const QString& linea) override;
    void limpiarDetalle() override;
    // Neutral: white with black text; success: light green; failure: red with white text.
    void aspectoDetalle(Aspecto aspecto) override;

    static void aplicarAspecto(QPlainTextEdit& log, Aspecto aspecto);

private:
    QPlainTextEdit& log_;
    Cajero& dialogos_;
};
