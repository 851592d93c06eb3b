#pragma once
// Scripted cashier: expects the questions in order and answers them, records
// every message and log line, and fails the test on an unexpected question or
// on answers left over when it goes away.
#include "common/Cajero.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

class CajeroGuionado : public Cajero {
public:
    struct Aviso {
        Icono icono;
        QString titulo;
        QString texto;
    };

    ~CajeroGuionado() override;

    // The next question must have this text; it gets this answer.
    CajeroGuionado& responder(const QString& textoPregunta, bool respuesta);

    void aviso(Icono icono, const QString& titulo, const QString& texto) override;
    bool pregunta(const QString& titulo, const QString& texto) override;
    void detalle(const QString& linea) override;
    // Clearing the log empties `lineas` too; `limpiezas` counts how often.
    void limpiarDetalle() override;
    void aspectoDetalle(Aspecto a) override { aspecto = a; }

    std::vector<Aviso> avisos;
    QStringList preguntas;
    QStringList lineas;
    int limpiezas = 0;
    Aspecto aspecto = Aspecto::Neutro;

private:
    std::deque<std::pair<QString, bool>> guion_;
};
