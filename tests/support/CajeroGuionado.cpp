/*
 * Implements the scripted cashier. `responder` queues expected question texts with their answers
 * in order, and each `pregunta` takes the front entry, checks the text and returns its answer.
 * Messages, questions and log lines are appended to public members for the test to inspect.
 */
#include "CajeroGuionado.h"

#include <gtest/gtest.h>

// Each scripted answer still queued at destruction is reported as a separate non-fatal failure.
CajeroGuionado::~CajeroGuionado() {
    for (const auto& [texto, respuesta] : guion_)
        ADD_FAILURE() << "question never asked: " << texto.toStdString();
}

CajeroGuionado& CajeroGuionado::responder(const QString& textoPregunta, bool respuesta) {
    guion_.emplace_back(textoPregunta, respuesta);
    return *this;
}

void CajeroGuionado::aviso(Icono icono, const QString& titulo, const QString& texto) {
    avisos.push_back({icono, titulo, texto});
}

// Every question is recorded, including unexpected ones, which get false. A question with the
// wrong text still uses up the front entry and returns its answer.
bool CajeroGuionado::pregunta(const QString& titulo, const QString& texto) {
    preguntas << texto;
    if (guion_.empty()) {
        ADD_FAILURE() << "unexpected question: " << texto.toStdString();
        return false;
    }
    auto [esperado, respuesta] = guion_.front();
    guion_.pop_front();
    EXPECT_EQ(texto, esperado);
    return respuesta;
}

void CajeroGuionado::detalle(const QString& linea) {
    lineas << linea;
}

void CajeroGuionado::limpiarDetalle() {
    lineas.clear();
    ++limpiezas;
}
