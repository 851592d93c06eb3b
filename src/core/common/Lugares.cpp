/*
 * Resolves the module's file locations from the executable's folder, build-time install paths and
 * the user's writable config location. It also layers the cashier's own settings file over a
 * shared datos.ini, reading and writing both through ArchivoIni. A read checks the cashier's file
 * first, using kAusente as the default to tell an absent key from one set to an empty value.
 */
#include "Lugares.h"

#include "ArchivoIni.h"
#include "Errores.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString carpetaDelPrograma() {
    // applicationDirPath needs a QCoreApplication instance, so without one the current directory
    // stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// No character of a Windows-1252 file reads as U+E000: "the key is absent".
const QString kAusente = QString(QChar(0xE000));
} // namespace

QString Lugares::archivoIniJuntoAlPrograma() {
    return QDir(carpetaDelPrograma()).filePath(QStringLiteral("datos.ini"));
}

QString Lugares::archivoIniDelSistema() {
    return QStringLiteral(REDIXO_SYSCONFDIR "/redixo/datos.ini");
}

QString Lugares::archivoIni() {
    const QString junto = archivoIniJuntoAlPrograma();
    return QFileInfo::exists(junto) ? junto : archivoIniDelSistema();
}

QString Lugares::archivoDelCajero() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("redixo/datos.ini"));
}

QString Lugares::carpetaReportesInstalada() {
    return QDir::cleanPath(QDir(carpetaDelPrograma()).filePath(QStringLiteral(REDIXO_DATOS_DESDE_BIN "/redixo/reportes"))) +
           QLatin1Char('/');
}

QString Lugares::leerPreferencia(const QString& archivoIni, const QString& seccion, const QString& clave,
                                 const QString& defecto) {
    // Because the sentinel is the default, a key set to an empty string in the cashier's file
    // still overrides datos.ini.
    const QString propia = ArchivoIni::leer(archivoDelCajero(), seccion, clave, kAusente);
    return propia != kAusente ? propia : ArchivoIni::leer(archivoIni, seccion, clave, defecto);
}

void Lugares::escribirPreferencia(const QString& archivoIni, const QString& seccion, const QString& clave,
                                  const QString& valor) {
    const QString propio = archivoDelCajero();
    QString razonIni;
    // Once the cashier's file holds the key it wins every read, so the write must go there;
    // otherwise datos.ini is tried first.
    if (ArchivoIni::leer(propio, seccion, clave, kAusente) == kAusente) {
        try {
            ArchivoIni::escribir(archivoIni, seccion, clave, valor);
            return;
        } catch (const ErrorRedIxo& e) {
            razonIni = e.texto();
        }
    }
    QDir().mkpath(QFileInfo(propio).path());
    try {
        ArchivoIni::escribir(propio, seccion, clave, valor);
    } catch (const ErrorRedIxo& e) {
        // razonIni is empty when datos.ini was never tried, so the cashier's file error is
        // rethrown alone; otherwise both reasons are joined.
        if (razonIni.isEmpty()) throw;
        throw ErrorRedIxo(razonIni + QStringLiteral("; ") + e.texto());
    }
}
