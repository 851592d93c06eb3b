#pragma once
// `redixo-admin check`: the connectivity test a technician runs at a
// workstation. Connects to the host's database as the module does and probes
// both services through the module's own session (the addresses of CONFIG, the
// same clients and answer reader), reporting the precise reason of a failure
// (which the cashier never sees).
#include <QString>
#include <QTextStream>

class ComprobacionRed {
public:
    // archivoIni empty: datos.ini beside the executable, as the module reads it.
    explicit ComprobacionRed(QString archivoIni) : archivoIni_(std::move(archivoIni)) {}
    // One line per service on `salida`; 0 when both answer "Pong", 1 otherwise,
    // 2 when the database or CONFIG cannot be read.
    int ejecutar(QTextStream& salida, QTextStream& errores);

private:
    QString archivoIni_;
};
