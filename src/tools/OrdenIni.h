#pragma once
// `redixo-admin ini`: writes the database's place (and the drawer choice) into
// datos.ini, keeping every other line, then checks the file and the
// attachment as the module will make it. Without values it only checks.
#include <QStringList>
#include <QTextStream>

int ordenIni(const QStringList& argumentos, QTextStream& salida, QTextStream& errores);
