/*
 * Creates a throwaway Firebird database for a test by running the project's creation script
 * through bash, then writes a datos.ini beside it that points the module at that database. Two
 * helpers start isql-fb as the database owner: `sql()` runs statements to completion, and
 * `SqlPendiente` keeps a second session open with its statements uncommitted. `ModuloDePrueba`
 * connects the data module through that ini with a scripted cashier. Every failure is turned into
 * an exception that carries the process output.
 */
#include "BaseDePrueba.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// An unset or empty REDIXO_FB_PORT falls back to the fixed default port, so the server can be
// moved without changing code.
QString puerto() {
    const QString p = qEnvironmentVariable("REDIXO_FB_PORT");
    return p.isEmpty() ? QStringLiteral("3051") : p;
}

// Stdin is closed after `entrada` is written, so programs that read until end of input can finish.
// Stdout and stderr come back merged. A failed start, a crash or a nonzero exit code throws, with
// the command line and its output in the message.
QString ejecutar(const QString& programa, const QStringList& args, const QByteArray& entrada = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForStarted()) throw std::runtime_error(("cannot start " + programa).toStdString());
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QString salida = QString::fromUtf8(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((programa + " " + args.join(' ') + " failed:\n" + salida).toStdString());
    return salida;
}
} // namespace

QString BaseDePrueba::servidor() {
    return QStringLiteral("localhost/") + puerto();
}

// The folder, the database path and the ini all come from the QTemporaryDir member, so all of them
// go away with the object.
BaseDePrueba::BaseDePrueba(bool demo) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    carpeta_ = dir_.path();
    ruta_ = dir_.filePath(QStringLiteral("host.fdb"));
    ini_ = dir_.filePath(QStringLiteral("datos.ini"));
    // REDIXO_SOURCE_DIR is a string literal joined to the script path at compile time, so the
    // script is found wherever the tests run from.
    QStringList args{QStringLiteral(REDIXO_SOURCE_DIR "/db/create-db.sh"), ruta_};
    if (demo) args << QStringLiteral("--demo");
    try {
        ejecutar(QStringLiteral("bash"), args);
    } catch (const std::exception& e) {
        throw std::runtime_error(
            std::string("Could not create the test database; is the private server running "
                        "(scripts/firebird.sh start)?\n") +
            e.what());
    }
    QFile ini(ini_);
    if (!ini.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write datos.ini");
    // With REDIXO_FB_PORT unset, Servidor becomes "localhost/" plus the default port and Ubicacion
    // the full host.fdb path. The lines end in CRLF.
    ini.write(
        QStringLiteral("[BaseDatos]\r\nServidor=%1\r\nUbicacion=%2\r\n").arg(servidor(), ruta_).toUtf8());
}

BaseDePrueba::~BaseDePrueba() = default;

// -bail stops isql at the first failing statement and makes it exit nonzero, so `ejecutar` throws.
// The appended newline ends the last statement line.
QString BaseDePrueba::sql(const QString& sentencias) const {
    return ejecutar(QStringLiteral("isql-fb"),
                    {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                     QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                     QStringLiteral("-password"), QStringLiteral("masterkey"), nombreBase()},
                    sentencias.toUtf8() + "\n");
}

// On a failed connection, the first message the cashier recorded becomes the exception text. If no
// message was recorded, at(0) throws std::out_of_range instead.
ModuloDePrueba::ModuloDePrueba(const BaseDePrueba& base) {
    d.setArchivoIni(base.archivoIni());
    if (!d.conectar(cajero)) throw std::runtime_error(cajero.avisos.at(0).texto.toStdString());
    d.abrirConjuntos();
}

// Unlike `sql()`, runs without -bail and keeps isql running, so the statements hold their changes
// until the destructor. The constructor blocks until they have run.
SqlPendiente::SqlPendiente(const BaseDePrueba& base, const QString& sentencias) {
    isql_.setProcessChannelMode(QProcess::MergedChannels);
    isql_.start(QStringLiteral("isql-fb"),
                {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                 QStringLiteral("SYSDBA"), QStringLiteral("-password"), QStringLiteral("masterkey"),
                 base.nombreBase()});
    if (!isql_.waitForStarted()) throw std::runtime_error("isql-fb did not start");
    // The marker comes back once every statement before it has run.
    isql_.write((sentencias + QStringLiteral("\nselect 'pendientes' from rdb$database;\n")).toUtf8());
    QByteArray salida;
    // Each wait allows 30 seconds for new output. If none arrives, the loop ends and the check
    // below throws with whatever was collected.
    while (!salida.contains("pendientes") && isql_.waitForReadyRead(30000))
        salida += isql_.readAll();
    if (!salida.contains("pendientes")) throw std::runtime_error("isql-fb: " + salida.toStdString());
}

// Rolls the held statements back before quitting, so none of their changes stay in the database.
SqlPendiente::~SqlPendiente() {
    isql_.write("rollback;\nquit;\n");
    isql_.closeWriteChannel();
    isql_.waitForFinished(30000);
}
