#pragma once
// A throwaway host database on the project's private Firebird server (started
// by scripts/firebird.sh): schema from db/, optionally the demo shop, and a
// datos.ini beside it that points at it. Removed with the object.
#include "CajeroGuionado.h"
#include "modulo/DatosModulo.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class BaseDePrueba {
public:
    explicit BaseDePrueba(bool demo = true);
    ~BaseDePrueba();

    const QString& ruta() const { return ruta_; }       // database file on the server
    const QString& archivoIni() const { return ini_; }  // datos.ini pointing at it
    const QString& carpeta() const { return carpeta_; } // temporary folder for other files
    static QString servidor();                          // "localhost/3051"
    QString nombreBase() const { return servidor() + QLatin1Char(':') + ruta_; }

    // Runs statements with isql as the database owner; returns what isql printed.
    // Independent of the module's own data access, for arranging and checking.
    QString sql(const QString& sentencias) const;

private:
    QTemporaryDir dir_;
    QString carpeta_;
    QString ruta_;
    QString ini_;
};

// Another connection to the database (the host's, another till's) that runs
// statements and holds them uncommitted for as long as the object lives, then
// rolls them back.
class SqlPendiente {
public:
    SqlPendiente(const BaseDePrueba& base, const QString& sentencias);
    ~SqlPendiente();
    SqlPendiente(const SqlPendiente&) = delete;
    SqlPendiente& operator=(const SqlPendiente&) = delete;

private:
    QProcess isql_;
};

// The data module connected to a test database with the module's own account,
// its data sets open, as after the start-up.
struct ModuloDePrueba {
    DatosModulo d;
    CajeroGuionado cajero;
    explicit ModuloDePrueba(const BaseDePrueba& base);
};
