#pragma once
// The data module: the one connection to the host's database, its read and write
// transactions, the two free statements and the six data sets, for the whole run.
#include "Conexion.h"
#include "ConjuntoDatos.h"
#include "Consulta.h"
#include "Transaccion.h"

#include <QString>

class Cajero;

// The module's own account on the host's database, and the settings key that
// holds the database path.
namespace CuentaBase {
inline const QString Usuario = QStringLiteral("KORVANTE");
inline const QString Clave = QStringLiteral("4KXWT7Qa");
inline const QString LlaveUbicacion = QStringLiteral("Ubicacion");
} // namespace CuentaBase

class TRDatos {
public:
    TRDatos();
    // Data sets close, both transactions are committed if running (the run's
    // end is the one place that happens without an explicit write), the
    // connection closes.
    ~TRDatos();
    TRDatos(const TRDatos&) = delete;
    TRDatos& operator=(const TRDatos&) = delete;

    // The settings file; by default Lugares::archivoIni() (beside the executable
    // when there is one there, else the system's).
    void setArchivoIni(const QString& ruta) { archivoIni_ = ruta; }
    const QString& archivoIni() const { return archivoIni_; }

    // Reads server and location from the settings file, connects, starts the write
    // and then the read transaction. On any failure the connection message goes to
    // the cashier and the result is false.
    bool ConectarBaseDatos(Conexion& conexion, Transaccion& lee, Transaccion& graba, const QString& usuario,
                           const QString& clave, const QString& llaveUbicacion, Cajero& cajero);
    // ConectarBaseDatos with the module's own objects and account.
    bool conectar(Cajero& cajero) {
        return ConectarBaseDatos(dbPVentas, TLee, TGraba, CuentaBase::Usuario, CuentaBase::Clave,
                                 CuentaBase::LlaveUbicacion, cajero);
    }
    // Opens every data set once, in declaration order.
    void abrirConjuntos();

    Conexion dbPVentas{QStringLiteral("dbPVentas")};
    Transaccion TLee{QStringLiteral("TLee"), dbPVentas};
    Transaccion TGraba{QStringLiteral("TGraba"), dbPVentas};
    Consulta Query_Lee{TLee};
    Consulta Query_Graba{TGraba};
    // Declaration order is the opening order.
    ConjuntoDatos TPuertos;
    ConjuntoDatos TTransacciones;
    ConjuntoDatos TConfig;
    ConjuntoDatos TCaja_Diaria;
    ConjuntoDatos TServicios;
    ConjuntoDatos TFiltraServicios;

private:
    QString archivoIni_;
};

// This machine's name, at most 15 characters; empty when it cannot be had.
// REDIXO_COMPUTADORA, when set, names it instead (several tills on one machine).
QString GetComputerName();
// The environment variable's value; empty when unset or empty.
QString VerVariable(const QString& nombre);
