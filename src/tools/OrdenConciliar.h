#pragma once
// `redixo-admin conciliar [--fecha dd/MM/yyyy] [--ini RUTA] [--usuario NOMBRE] [--csv]`:
// the end-of-day reconciliation of this shop. Exit code 0 when the network,
// the journals and the ledger agree, 1 when there are differences, 2 when it
// could not be done (nothing changed).
#include <QStringList>
#include <QTextStream>

int ordenConciliar(const QStringList& argumentos, QTextStream& salida, QTextStream& errores);
