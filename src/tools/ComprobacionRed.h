#pragma once
// The network part of `redixo-admin check`: probes both services through the
// module's own session (the addresses of CONFIG, the same clients and answer
// reader), reporting the precise reason of a failure (which the cashier never
// sees).
#include <QTextStream>

class TRDatos;

// `datos` connected, with TConfig open on its row. One line per service on
// `salida`; the number of services that did not answer "Pong".
int ComprobarServicios(TRDatos& datos, QTextStream& salida);
