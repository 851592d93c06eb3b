/*
 * Runs the workstation checks one by one. The checks cover datos.ini, attaching the database
 * through a fresh DatosModulo, the host's tables, the services named in CONFIG, and this
 * computer's ticket port. Each check writes one line on the output stream and returns whether it
 * passed. ejecutar picks the checks from a bit mask, and every check after the attachment uses the
 * data module that conectar leaves in datos_. Failure lines are built by falla, which pairs what
 * is wrong with how to fix it.
 */
#include "ComprobacionInstalacion.h"

#include "ComprobacionRed.h"
#include "ContratoAnfitrion.h"
#include "common/ArchivoIni.h"
#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/Lugares.h"
#include "data/Consulta.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {
// Keeps the connection message of the data module for the check's own line.
class CajeroAnotador : public Cajero {
public:
    // Collects the text of every notice; the title and icon are dropped, so that conectar can
    // print the reason on its own line.
    void aviso(Icono, const QString&, const QString& texto) override { avisos << texto; }
    bool pregunta(const QString&, const QString&) override { return false; }
    void detalle(const QString&) override {}
    void limpiarDetalle() override {}
    void aspectoDetalle(Aspecto) override {}
    QStringList avisos;
};

// Collapses a multi-line message into one line: "a\r\n  b\n" becomes "a b", since simplified also
// trims and merges runs of spaces.
QString enUnaLinea(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto.simplified();
}

// What the server's refusal most likely means, in the technician's terms.
QString remedioConexion(const QString& informe) {
    // Matches the lowercased report against known phrases in a fixed order: rejected credentials,
    // then a wrong path, then an unreachable server. Anything else gets the general advice.
    const QString i = informe.toLower();
    if (i.contains(QLatin1String("user name and password")))
        return QStringLiteral("el servidor no acepta al usuario KORVANTE: créelo en el servidor Firebird con la clave "
                              "del módulo (la que usa el punto de venta para este módulo)");
    if (i.contains(QLatin1String("i/o error")) || i.contains(QLatin1String("no such file")))
        return QStringLiteral("la base no está en esa ruta del servidor: corrija Ubicacion en datos.ini");
    if (i.contains(QLatin1String("network request")) || i.contains(QLatin1String("connection refused")) ||
        i.contains(QLatin1String("failed to establish")))
        return QStringLiteral("el servidor no responde: corrija Servidor (nombre/puerto) en datos.ini y revise "
                              "que Firebird esté en marcha allí");
    return QStringLiteral("revise Servidor y Ubicacion en datos.ini y el servidor Firebird");
}

// Gives "FALLA: <what>; <how>", e.g. falla("no existe", "créelo") is "FALLA: no existe; créelo".
QString falla(const QString& que, const QString& como) {
    return QStringLiteral("FALLA: ") + que + QStringLiteral("; ") + como;
}

bool escribible(const QString& ruta) {
    // Asks the operating system whether the process's real user may write the path, with the name
    // in the file system's encoding. A path that does not exist also fails.
    return ::access(QFile::encodeName(ruta).constData(), W_OK) == 0;
}

// Empty when the port can take a ticket; else what stands in the way. Nothing
// is written to it: the printer would print (or the drawer open) for nothing.
QString problemaPuerto(const QString& puerto) {
    if (puerto.isEmpty()) return falla(QStringLiteral("PUERTOS.TICKET está vacío"),
                                       QStringLiteral("escriba en él el puerto de la impresora de tickets"));
    // An "lp:" port prints through CUPS, so the lp program must exist. The queue is whatever
    // follows the prefix: "lp:caja1" gives "caja1".
    if (puerto.startsWith(QLatin1String("lp:"))) {
        if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
            return falla(QStringLiteral("no está el programa lp"), QStringLiteral("instale cups-client"));
        const QString cola = puerto.mid(3);
        // With no queue name or no lpstat, the queue cannot be verified, so the port passes.
        if (cola.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty()) return {};
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), cola});
        // Waits at most 10 seconds. On a timeout the process is killed and reaped before reporting
        // that CUPS does not answer.
        if (!lpstat.waitForFinished(10000)) {
            lpstat.kill();
            lpstat.waitForFinished();
            return falla(QStringLiteral("lpstat no respondió"), QStringLiteral("revise que CUPS esté en marcha"));
        }
        // A non-zero exit is read as a missing queue, and lpstat's error output is collapsed into
        // the line.
        if (lpstat.exitCode() != 0)
            return falla(QStringLiteral("la cola %1 no existe (%2)")
                             .arg(cola, enUnaLinea(QString::fromLocal8Bit(lpstat.readAllStandardError()))),
                         QStringLiteral("créela como cola sin controlador: lpadmin -p %1 -E -v URI -m raw").arg(cola));
        return {};
    }
    const QFileInfo info(puerto);
    if (info.isRelative())
        return {}; // the module's working folder is the host's to choose; it is not known here
    // A device node must exist and be writable. The fix names the node's owning group, which the
    // cashier's user must join.
    if (puerto.startsWith(QLatin1String("/dev/"))) {
        if (!info.exists())
            return falla(QStringLiteral("no existe el dispositivo"),
                         QStringLiteral("conecte y encienda la impresora, o corrija PUERTOS.TICKET"));
        if (!escribible(puerto))
            return falla(QStringLiteral("este usuario no puede escribir en él (grupo %1)").arg(info.group()),
                         QStringLiteral("agregue el usuario del cajero al grupo %1 (adduser USUARIO %1)")
                             .arg(info.group()));
        return {};
    }
    // A plain file is checked for write access when it exists; otherwise its folder is checked, so
    // "/var/tk/t.txt" when absent tests "/var/tk".
    if (info.exists() ? !escribible(puerto) : !escribible(info.path()))
        return falla(QStringLiteral("este usuario no puede escribir %1").arg(info.exists() ? puerto : info.path()),
                     QStringLiteral("dele permiso de escritura o corrija PUERTOS.TICKET"));
    return {};
}
} // namespace

// An empty argument falls back to the module's own datos.ini location.
ComprobacionInstalacion::ComprobacionInstalacion(QString archivoIni)
    : archivoIni_(archivoIni.isEmpty() ? Lugares::archivoIni() : std::move(archivoIni)) {}

ComprobacionInstalacion::~ComprobacionInstalacion() = default;

bool ComprobacionInstalacion::archivo(QTextStream& salida) {
    salida << "datos.ini (" << archivoIni_ << "): ";
    // Reads a key from [BaseDatos] and trims it, so a value of only spaces counts as missing.
    const auto leer = [&](const char* clave) {
        return ArchivoIni::leer(archivoIni_, QStringLiteral("BaseDatos"), QString::fromLatin1(clave)).trimmed();
    };
    QString problema;
    // Only the first failing condition is reported, in this order: existence, readability,
    // Ubicacion, Servidor.
    if (!QFileInfo::exists(archivoIni_))
        problema = falla(QStringLiteral("no existe"),
                         QStringLiteral("créelo con redixo-admin ini --servidor SERVIDOR/PUERTO --ubicacion RUTA"));
    else if (!QFileInfo(archivoIni_).isReadable())
        problema = falla(QStringLiteral("este usuario no puede leerlo"),
                         QStringLiteral("dele permiso de lectura (chmod a+r)"));
    else if (leer("Ubicacion").isEmpty())
        problema = falla(QStringLiteral("no dice dónde está la base ([BaseDatos] Ubicacion)"),
                         QStringLiteral("escríbala con redixo-admin ini --ubicacion RUTA"));
    else if (leer("Servidor").isEmpty())
        problema = falla(QStringLiteral("no dice el servidor de la base ([BaseDatos] Servidor)"),
                         QStringLiteral("escríbalo con redixo-admin ini --servidor SERVIDOR/PUERTO"));
    salida << (problema.isEmpty() ? QStringLiteral("OK") : problema) << '\n';
    salida.flush();
    return problema.isEmpty();
}

bool ComprobacionInstalacion::conectar(QTextStream& salida) {
    // Each call builds a new data module from the ini file and replaces any earlier one.
    datos_ = std::make_unique<DatosModulo>(archivoIni_);
    CajeroAnotador cajero;
    const bool ok = datos_->conectar(cajero);
    // The base name is printed whether or not the attachment succeeded.
    salida << "base de datos (" << datos_->dbPVentas.nombreBase() << "): ";
    if (ok) {
        salida << "OK\n";
    } else {
        const QString informe = enUnaLinea(cajero.avisos.join(QLatin1Char(' ')));
        salida << falla(informe, remedioConexion(informe)) << '\n';
        // On failure the data module is dropped, so the later checks must not run; ejecutar
        // returns 2 before reaching them.
        datos_.reset();
    }
    salida.flush();
    return ok;
}

bool ComprobacionInstalacion::tablas(QTextStream& salida) {
    QStringList problemas;
    // Needs datos_ attached. A catalog read error becomes a single problem instead of ending the
    // run.
    try {
        problemas = ContratoAnfitrion::comprobar(*datos_);
    } catch (const ErrorRedIxo& e) {
        problemas << QStringLiteral("no se pudo leer el catálogo de la base: %1").arg(enUnaLinea(e.texto()));
    }
    if (problemas.isEmpty()) salida << "tablas del punto de venta: OK\n";
    // Each problem gets a line of its own; the "OK" line appears only when there are none.
    for (const QString& p : problemas)
        salida << "tablas del punto de venta: FALLA: " << p << '\n';
    salida.flush();
    return problemas.isEmpty();
}

bool ComprobacionInstalacion::puerto(QTextStream& salida) {
    const QString computadora = GetComputerName();
    QString puerto;
    bool fila = false;
    try {
        CierreConsulta cierre(datos_->Query_Lee);
        datos_->Query_Lee.setSql(QStringLiteral("select TICKET from PUERTOS where COMPUTADORA = :compu"));
        datos_->Query_Lee.setParametro(QStringLiteral("compu"), computadora);
        datos_->Query_Lee.abrir();
        // Only the first matching row is read, and its TICKET is trimmed before checking.
        fila = !datos_->Query_Lee.fin();
        if (fila) puerto = datos_->Query_Lee.texto(QStringLiteral("TICKET")).trimmed();
    } catch (const ErrorRedIxo& e) {
        salida << "puerto del ticket: " << falla(enUnaLinea(e.texto()), QStringLiteral("revise la tabla PUERTOS"))
               << '\n';
        return false;
    }
    if (!fila) {
        // Not a fault: the module makes the row at its first start.
        salida << "puerto del ticket: OK (" << computadora
               << " no tiene fila en PUERTOS; el módulo la crea al arrancar, con TICKET.TXT)\n";
        return true;
    }
    // With a row present, even an empty TICKET is checked, and problemaPuerto reports it as empty.
    const QString problema = problemaPuerto(puerto);
    salida << "puerto del ticket (" << puerto << "): " << (problema.isEmpty() ? QStringLiteral("OK") : problema)
           << '\n';
    salida.flush();
    return problema.isEmpty();
}

// partes is a mask of Parte values; e.g. Red|Puerto (6) attaches and probes but writes no
// datos.ini or tables lines.
int ComprobacionInstalacion::ejecutar(int partes, QTextStream& salida) {
    bool bien = true;
    if (partes & Base) bien = archivo(salida);
    // The attachment always runs, because every later check reads through datos_; a failure ends
    // the run with 2.
    if (!conectar(salida)) return 2;
    // The check is called before "&& bien" so that it runs, and prints, even after an earlier
    // failure; the same order holds below.
    if (partes & Base) bien = tablas(salida) && bien;
    if (partes & Red) {
        try {
            datos_->TConfig.abrir();
            // ComprobarServicios needs CONFIG open on a row, so an empty CONFIG is reported here
            // and the probe is skipped.
            if (datos_->TConfig.vacio()) {
                salida << "recargas, servicios: FALLA: CONFIG no tiene ninguna fila; configure la empresa en el "
                          "punto de venta\n";
                bien = false;
            } else {
                bien = ComprobarServicios(*datos_, salida) == 0 && bien;
            }
        } catch (const ErrorRedIxo& e) {
            salida << "recargas, servicios: FALLA: no se pudo leer CONFIG: " << enUnaLinea(e.texto()) << '\n';
            bien = false;
        }
    }
    if (partes & Puerto) bien = puerto(salida) && bien;
    return bien ? 0 : 1;
}
