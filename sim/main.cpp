// redixo-netsim: the Red Ixó payment network on loopback, for the tests, the
// demo and cashier training. See README.md.
#include "EstadoRed.h"
#include "ServidorHttp.h"
#include "Simulador.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <sys/stat.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("redixo-netsim"));

    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Simulador de la red de pagos Red Ixó (solo 127.0.0.1)"));
    cl.addHelpOption();
    const QCommandLineOption puertoOpt(QStringLiteral("port"), QStringLiteral("Puerto; 0 elige uno libre."),
                                       QStringLiteral("N"));
    const QCommandLineOption datosOpt(
        QStringLiteral("data"), QStringLiteral("Archivo JSON con la red simulada."), QStringLiteral("FILE"));
    const QCommandLineOption logOpt(
        QStringLiteral("log"), QStringLiteral("Archivo donde anotar cada petición."), QStringLiteral("FILE"));
    cl.addOptions({puertoOpt, datosOpt, logOpt});
    cl.process(app);

    QTextStream err(stderr);
    bool ok = false;
    // A missing option gives an empty value, so `ok` is false; 0 is accepted and asks the server
    // for any free port.
    const uint puerto = cl.value(puertoOpt).toUInt(&ok);
    if (!cl.isSet(puertoOpt) || !ok || puerto > 65535 || !cl.isSet(datosOpt)) {
        err << "uso: redixo-netsim --port N --data FILE [--log FILE]\n";
        return 2;
    }
    EstadoRed estado;
    QString error;
    if (!estado.cargar(cl.value(datosOpt), &error)) {
        err << "redixo-netsim: " << error << '\n';
        return 2;
    }

    QFile archivoLog;
    // The log goes to stdout unless --log names a file; the device is switched only after the
    // file's checks pass.
    QTextStream log(stdout);
    if (cl.isSet(logOpt)) {
        archivoLog.setFileName(cl.value(logOpt));
        // The log is its owner's alone: a new file is made 0600, one that
        // already exists is brought down to 0600. A device or a pipe
        // (/dev/null, say) is left as it is.
        if (!archivoLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            err << "redixo-netsim: no se puede escribir " << cl.value(logOpt) << ": "
                << archivoLog.errorString() << '\n';
            return 2;
        }
        // Only a regular file whose permission bits are not already 0600 gets `fchmod`; a failed
        // `fstat` is also fatal.
        struct stat st {};
        if (::fstat(archivoLog.handle(), &st) != 0 || (S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600 &&
                                                       ::fchmod(archivoLog.handle(), 0600) != 0)) {
            err << "redixo-netsim: no se pueden dejar los permisos de " << cl.value(logOpt)
                << " en 0600 (solo su dueño): " << qt_error_string() << '\n';
            return 2;
        }
        log.setDevice(&archivoLog);
    }

    Simulador simulador(estado, log);
    // The lambda holds `simulador` by reference; it is declared before `servidor`, so it is
    // destroyed after the server that calls it.
    ServidorHttp servidor([&simulador](const PeticionHttp& p) { return simulador.atender(p); });
    if (!servidor.escuchar(static_cast<quint16>(puerto), &error)) {
        err << "redixo-netsim: no se puede escuchar en 127.0.0.1:" << puerto << ": " << error << '\n';
        return 2;
    }
    // Set only after listening, because with --port 0 the real port is known only once the socket
    // is bound.
    simulador.fijarPuerto(servidor.puerto());
    // Flushed at once because stdout may be a buffered pipe; whoever reads it learns the port
    // before any request arrives.
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(servidor.puerto()));
    std::fflush(stdout);
    // Requests are handled only inside the event loop, which runs until the application quits.
    return app.exec();
}
