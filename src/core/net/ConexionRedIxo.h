#pragma once
// The probe every network operation starts with: Ping, then the raw answer
// must read "Pong" right below "SOAP-ENV:Body".
#include "LectorRespuestas.h"
#include "ZNQws_servicios.h"
#include "common/Cajero.h"

#include <QString>

#include <functional>

// The fixed connection message (a plain message box, no title of its own).
QString MensajeRevisarConexion();

// Calls `ping`, then judges the captured answer. On any failure logs
// "Sistema no disponible" and shows the connection message; on success logs
// "Conexión exitosa". Never raises. The top-up operation uses it with its own
// client; the bill operations through ValidaConexionConRedIxo.
bool RespondePong(const std::function<void()>& ping, const LectorRespuestas& lector, Cajero& cajero);

// Points the public-services client at `urlConexion2` (CONFIG.RED_IXO_URL_CONEXION2)
// and probes it.
bool ValidaConexionConRedIxo(ZNQws_servicios::ZARAROZUDAVOD& HTTPRIO1_Servicios, const QString& urlConexion2,
                             const LectorRespuestas& lector, Cajero& cajero);
