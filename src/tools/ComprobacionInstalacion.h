#pragma once
// `redixo-admin check`: what a technician verifies at a workstation, part by
// part, one line each on `salida` — "OK", or "FALLA: " with what is wrong and
// how to put it right:
//   base    datos.ini, the attachment as the module makes it (server, path and
//           the module's account), the host's tables and columns, CONFIG's row;
//   red     both services at the addresses of CONFIG;
//   puerto  this computer's ticket port (PUERTOS.TICKET), without printing.
#include "modulo/DatosModulo.h"

#include <QString>
#include <QTextStream>
#include <memory>

class ComprobacionInstalacion {
public:
    enum Parte { Base = 1, Red = 2, Puerto = 4, Todas = 7 };

    // archivoIni empty: the datos.ini the module reads (Lugares::archivoIni).
    explicit ComprobacionInstalacion(QString archivoIni);
    ~ComprobacionInstalacion();

    // 0 everything OK, 1 something failed, 2 the database could not be attached.
    int ejecutar(int partes, QTextStream& salida);

    // The steps `redixo-admin ini` shares: the file and its keys, then the
    // attachment. Each writes its line; false on a failure.
    bool archivo(QTextStream& salida);
    bool conectar(QTextStream& salida);

    const QString& archivoIni() const { return archivoIni_; }

private:
    bool tablas(QTextStream& salida);
    bool puerto(QTextStream& salida);

    QString archivoIni_;
    std::unique_ptr<DatosModulo> datos_;
};
