#pragma once
// `redixo-admin reporte recargas|servicios --desde dd/MM/yyyy --hasta dd/MM/yyyy
// [--ini RUTA] --pdf ARCHIVO`: the report the page's "Emitir Reporte" makes
// with those dates (every other filter empty), written to a PDF, for a
// technician or a scheduled job. 0 when the PDF was written; 2, with the
// reason on the error output, when it was not (the database, a template that
// is missing or cannot be used, an empty services list, the file).
#include <QStringList>
#include <QTextStream>

int ordenReporte(const QStringList& argumentos, QTextStream& salida, QTextStream& errores);
