#include "TRDatos.h"

#include "common/ArchivoIni.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/Lugares.h"
#include "common/Secretos.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <unistd.h>

TRDatos::TRDatos()
    : TPuertos(QStringLiteral("TPuertos"), Esquema::PUERTOS, TLee, TGraba),
      TTransacciones(QStringLiteral("TTransacciones"), Esquema::TRANSACCIONES_RED_IXO, TLee, TGraba),
      TConfig(QStringLiteral("TConfig"), Esquema::CONFIG, TLee, TGraba),
      TCaja_Diaria(QStringLiteral("TCaja_Diaria"), Esquema::CAJA_DIARIA, TLee, TGraba),
      TServicios(QStringLiteral("TServicios"), Esquema::SERVICIOS_REDIXO, TLee, TGraba),
      TFiltraServicios(QStringLiteral("TFiltraServicios"), Esquema::SERVICIOS_REDIXO, TLee, TGraba) {
    if (QCoreApplication::instance()) archivoIni_ = Lugares::archivoIni();
    // The bill journal is shown while it is written: after each posted row the
    // data set runs its current select again.
    TServicios.setDespuesDePublicar([](ConjuntoDatos& ds) { ds.reabrir(); });
}

TRDatos::~TRDatos() {
    for (ConjuntoDatos* ds :
         {&TFiltraServicios, &TServicios, &TCaja_Diaria, &TConfig, &TTransacciones, &TPuertos}) {
        try {
            ds->cerrar();
        } catch (...) {
        }
    }
    for (Consulta* q : {&Query_Lee, &Query_Graba}) {
        try {
            q->cerrar();
        } catch (...) {
        }
    }
    for (Transaccion* t : {&TGraba, &TLee}) {
        try {
            t->confirmar();
        } catch (...) {
            t->abandonar();
        }
    }
}

namespace {
// Blanks and control characters around the location are not part of the path.
QString sinBlancosNiControles(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 0x20)
        ++a;
    while (b > a && s[b - 1].unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}
} // namespace

bool TRDatos::ConectarBaseDatos(Conexion& conexion, Transaccion& lee, Transaccion& graba,
                                const QString& usuario, const QString& clave, const QString& llaveUbicacion,
                                Cajero& cajero) {
    Secretos::registrar(clave);
    const QString servidor =
        ArchivoIni::leer(archivoIni_, QStringLiteral("BaseDatos"), QStringLiteral("Servidor"));
    const QString ubicacion = ArchivoIni::leer(archivoIni_, QStringLiteral("BaseDatos"), llaveUbicacion);
    try {
        if (conexion.conectada()) {
            lee.abandonar();
            graba.abandonar();
            conexion.desconectar();
        }
        conexion.conectar(servidor + QLatin1Char(':') + sinBlancosNiControles(ubicacion), usuario, clave);
        graba.iniciar();
        lee.iniciar();
        return true;
    } catch (const ErrorRedIxo& e) {
        cajero.aviso(Icono::Ninguno, QString(),
                     QStringLiteral("No se Pudo Conectar la base de Datos de ") + conexion.nombre() +
                         QStringLiteral(".\r\nInforme:\r\n") + e.texto());
        return false;
    }
}

void TRDatos::abrirConjuntos() {
    for (ConjuntoDatos* ds :
         {&TPuertos, &TTransacciones, &TConfig, &TCaja_Diaria, &TServicios, &TFiltraServicios}) {
        // A stored value that a display column cannot show (a journal row's
        // month that is not a number, say) leaves the set open with that row:
        // the grid shows the error when it gets there; the module still starts.
        try {
            ds->abrir();
        } catch (const ErrorConversion&) {
            if (!ds->activo()) throw;
        }
    }
}

QString GetComputerName() {
    // Several tills on one machine (training, tests) each name themselves.
    if (const QString propio = qEnvironmentVariable("REDIXO_COMPUTADORA").trimmed(); !propio.isEmpty())
        return propio.left(15);
    char nombre[256] = {};
    if (gethostname(nombre, sizeof nombre - 1) != 0) return {};
    // The host matches PUERTOS rows by a name of at most 15 characters.
    return QString::fromLocal8Bit(nombre).left(15);
}

QString VerVariable(const QString& nombre) {
    return qEnvironmentVariable(nombre.toLocal8Bit().constData());
}
