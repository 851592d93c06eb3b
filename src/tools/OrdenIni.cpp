/*
 * Checks the ini command's options, writes each value that was given into its section and key of
 * datos.ini, then runs the installation checks on the file and on the database connection. Options
 * not given are left out of the writing, so with none only the checks run.
 */
#include "OrdenIni.h"

#include "ComprobacionInstalacion.h"
#include "Orden.h"
#include "common/ArchivoIni.h"
#include "common/Errores.h"

#include <QDir>
#include <QFileInfo>

int ordenIni(const QStringList& argumentos, QTextStream& salida, QTextStream& errores) {
    QStringList resto = argumentos;
    QString ini, servidor, ubicacion, cajon;
    if (!tomarOpcion(resto, QStringLiteral("--ini"), ini) ||
        !tomarOpcion(resto, QStringLiteral("--servidor"), servidor) ||
        !tomarOpcion(resto, QStringLiteral("--ubicacion"), ubicacion) ||
        !tomarOpcion(resto, QStringLiteral("--cajon"), cajon) || !resto.isEmpty())
        return UsoIncorrecto;

    // Ties each option to its place in the file. A null value means the option was absent and is
    // skipped below.
    const struct {
        const char* seccion;
        const char* clave;
        QString valor;
    } valores[] = {{"BaseDatos", "Servidor", servidor.trimmed()},
                   {"BaseDatos", "Ubicacion", ubicacion.trimmed()},
                   {"Functions", "AbreCajonRedIxo", cajon}};
    // "host:3050" would make the database name "host:3050:path".
    if (servidor.contains(QLatin1Char(':'))) {
        errores << "--servidor: el puerto va tras una barra (servidor/3050), no tras dos puntos\n";
        return 2;
    }
    if (!cajon.isNull() && cajon != QLatin1String("S") && cajon != QLatin1String("N")) {
        errores << "--cajon: S (abrir el cajón tras cobrar) o N\n";
        return 2;
    }
    // Every value is checked before any is written, so a blank option leaves the file untouched.
    for (const auto& v : valores)
        if (!v.valor.isNull() && v.valor.trimmed().isEmpty()) {
            errores << "--" << QString::fromLatin1(v.clave).toLower() << ": falta el valor\n";
            return 2;
        }

    ComprobacionInstalacion comprobacion(ini);
    const QString ruta = comprobacion.archivoIni();
    bool escrito = false;
    for (const auto& v : valores) {
        if (v.valor.isNull()) continue;
        try {
            // The folder is created first so a fresh install can get its first datos.ini. Values
            // are written one at a time, so a failure on a later one keeps the earlier ones
            // already written.
            QDir().mkpath(QFileInfo(ruta).path());
            ArchivoIni::escribir(ruta, QString::fromLatin1(v.seccion), QString::fromLatin1(v.clave), v.valor);
            escrito = true;
        } catch (const ErrorRedIxo& e) {
            errores << e.texto() << " (ejecútelo como root, o dé otra ruta con --ini)\n";
            return 2;
        }
    }
    if (escrito) salida << "datos.ini (" << ruta << "): escrito\n";
    // The connection is tried only when the file check passes; either check failing gives exit 1.
    if (!comprobacion.archivo(salida)) return 1;
    return comprobacion.conectar(salida) ? 0 : 1;
}
