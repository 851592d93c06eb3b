/*
 * Turns the reporte command into a PDF. ordenReporte parses and checks the words in the parent.
 * conPantalla then runs hacer in a forked child under a QGuiApplication, where hacer connects to
 * the host database, gives the session a PDF presenter and issues the top-up or bill-payment
 * report for the dates. The child's exit code becomes the command's.
 */
#include "OrdenReporte.h"

#include "CajeroConsola.h"
#include "Orden.h"
#include "PresentadorPdf.h"
#include "billpay/HistorialServicios.h"
#include "billpay/ReporteServicios.h"
#include "common/Errores.h"
#include "common/FormatoRegional.h"
#include "data/Terminal.h"
#include "modulo/DatosModulo.h"
#include "report/Reporte.h"
#include "sesion/Sesion.h"
#include "topup/HistorialRecargas.h"
#include "topup/ReporteRecargas.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Filled by the parent and read by the child. The lambda captures it by reference, which holds
// because after fork the child has its own copy of the parent's memory.
struct Pedido {
    bool servicios = false;
    QDate desde, hasta;
    QString ini, pdf;
};

// Painting text needs a QGuiApplication, and redixo-admin runs every command
// under a QCoreApplication (the others need no display). The report is made
// in a child process that trades the one for the other; the parent waits and
// hands on its exit code.
int conPantalla(const std::function<int(QTextStream&, QTextStream&)>& trabajo, QTextStream& errores) {
    // Everything still buffered is written before fork; otherwise both processes would hold the
    // same pending text and it would be written twice.
    errores.flush();
    std::fflush(nullptr);
    const pid_t hijo = fork();
    if (hijo < 0) {
        errores << "no se pudo empezar el proceso que hace el reporte\n";
        return 2;
    }
    if (hijo == 0) {
        // Never returns to main(): the application object destroyed here is
        // not destroyed again.
        if (QCoreApplication* app = QCoreApplication::instance()) app->~QCoreApplication();
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a PDF needs no screen
        // Static because QGuiApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char nombre[] = "redixo-admin";
        static char* argv[] = {nombre, nullptr};
        int codigo = 2;
        {
            QGuiApplication app(argc, argv);
            QTextStream salida(stdout), err(stderr);
            codigo = trabajo(salida, err);
            salida.flush();
            err.flush();
        }
        std::fflush(nullptr);
        _exit(codigo);
    }
    int estado = 0;
    // Retried while waitpid fails, as it does when a signal interrupts the wait.
    while (waitpid(hijo, &estado, 0) < 0) {
    }
    // A child killed by a signal has no exit code, so that case names the signal and gives 2.
    if (WIFEXITED(estado)) return WEXITSTATUS(estado);
    errores << "el proceso que hacía el reporte terminó por la señal " << WTERMSIG(estado) << '\n';
    return 2;
}

// Runs in the child; returns 0 only when the presenter received at least one document.
int hacer(const Pedido& p, QTextStream& salida, QTextStream& errores) {
    const QString plantilla =
        rutaPlantilla(p.servicios ? PlantillasReporte::ServPublicos : PlantillasReporte::OperRealizadas);
    if (!QFileInfo(plantilla).isFile()) {
        // The page would show an empty report; a job is told instead.
        errores << "no se encuentra la plantilla de reporte \"" << plantilla << "\" (PathReportes = \""
                << VerVariable(QStringLiteral("PathReportes")) << "\")\n";
        return 2;
    }
    CajeroConsola cajero(errores);
    DatosModulo datos(p.ini);
    if (!datos.conectar(cajero)) return 2;
    try {
        // Only the CONFIG set is opened before the report is issued.
        datos.TConfig.abrir();
        Terminal terminal;
        // The session runs under this name in place of a logged-in cashier.
        terminal.UsuarioLogueado = QStringLiteral("redixo-admin");
        Sesion sesion(datos, terminal);
        PresentadorPdf pdf(p.pdf);
        // The session's reports go to the PDF presenter instead of a viewer.
        sesion.setPresentadorReportes(&pdf);
        if (p.servicios) {
            FiltroServicios filtro;
            filtro.desde = p.desde;
            filtro.hasta = p.hasta;
            // As the page has it when the dates are set: the list the report checks.
            HistorialServicios::filtrar(datos, filtro);
            emitirReporteServicios(sesion, filtro, cajero);
        } else {
            FiltroRecargas filtro;
            filtro.desde = p.desde;
            filtro.hasta = p.hasta;
            emitirReporteRecargas(sesion, filtro);
        }
        // No call reached the presenter, so nothing was written even though no exception was
        // raised; this is reported as an error, not as an empty success.
        if (pdf.veces() == 0) {
            errores << "no se escribió " << p.pdf << '\n';
            return 2;
        }
        // Singular only for one: "1 página", "3 páginas".
        salida << p.pdf << ": " << pdf.paginas() << (pdf.paginas() == 1 ? " página" : " páginas") << '\n';
        return 0;
    } catch (const ErrorRedIxo& e) {
        errores << e.texto() << '\n';
        return 2;
    }
}

} // namespace

int ordenReporte(const QStringList& argumentos, QTextStream& salida, QTextStream& errores) {
    QStringList resto = argumentos;
    Pedido p;
    QString desde, hasta;
    if (!tomarOpcion(resto, QStringLiteral("--desde"), desde) ||
        !tomarOpcion(resto, QStringLiteral("--hasta"), hasta) ||
        !tomarOpcion(resto, QStringLiteral("--ini"), p.ini) ||
        !tomarOpcion(resto, QStringLiteral("--pdf"), p.pdf))
        return UsoIncorrecto;
    // Exactly one word must remain, the report kind, and both dates and the PDF path are required.
    if (resto.size() != 1 || desde.isEmpty() || hasta.isEmpty() || p.pdf.isEmpty()) return UsoIncorrecto;
    if (resto[0] == QLatin1String("servicios"))
        p.servicios = true;
    else if (resto[0] != QLatin1String("recargas"))
        return UsoIncorrecto;
    // Both dates are read through the current regional format.
    const FormatoRegional& f = FormatoRegional::actual();
    p.desde = f.leerFecha(desde);
    p.hasta = f.leerFecha(hasta);
    // The first date that fails to read is the one reported.
    for (const auto& [texto, fecha] : {std::pair{desde, p.desde}, std::pair{hasta, p.hasta}})
        if (!fecha.isValid()) {
            errores << "\"" << texto << "\" no es una fecha (dd/MM/yyyy)\n";
            return 2;
        }
    // Equal dates are accepted and give a one-day report.
    if (p.hasta < p.desde) {
        errores << "--hasta (" << hasta << ") es anterior a --desde (" << desde << ")\n";
        return 2;
    }
    // Every check above runs in the parent, so a wrong command never forks.
    return conPantalla([&](QTextStream& s, QTextStream& e) { return hacer(p, s, e); }, errores);
}
