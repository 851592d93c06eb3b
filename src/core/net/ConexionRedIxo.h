#pragma once
// The probe every network operation starts with: Ping, then the raw answer
// must read "Pong" right below "SOAP-ENV:Body". The session runs it (against
// CONFIG's addresses, logging and telling the cashier); this is the judge.
#include "LectorRespuestas.h"

#include <QString>

#include <functional>

// The fixed connection message (a plain message box, no title of its own).
QString mensajeRevisarConexion();

// Calls `ping` and judges the answer it captured: empty when it reads "Pong",
// otherwise why not (the error's own text, or what the answer said). Never
// raises: nothing of a failed probe may escape it.
QString razonSinPong(const std::function<void()>& ping, const LectorRespuestas& lector);
