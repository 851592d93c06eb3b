#include "Arranque.h"

#include "InstanciaUnica.h"
#include "ReporteErrores.h"
#include "TerminacionOrdenada.h"
#include "VentanaPrincipal.h"
#include "common/Cajero.h"
#include "data/Terminal.h"
#include "modulo/DatosModulo.h"
#include "sesion/Sesion.h"

#include <QApplication>
#include <optional>

namespace {
// Restores the error report's cashier when the start-up returns.
struct CajeroDelReporte {
    explicit CajeroDelReporte(Cajero* c) : anterior(ReporteErrores::setCajero(c)) {}
    ~CajeroDelReporte() { ReporteErrores::setCajero(anterior); }
    Cajero* anterior;
};
} // namespace

Arranque::Arranque(QStringList argumentos, QString archivoIni, Cajero& cajero)
    : argumentos_(std::move(argumentos)), archivoIni_(std::move(archivoIni)), cajero_(cajero),
      nombreInstancia_(InstanciaUnica::nombrePorDefecto()) {}

int Arranque::terminar(Estado estado) {
    estados_.push_back(estado);
    return 0;
}

int Arranque::ejecutar() {
    estados_ = {Estado::Iniciado};
    CajeroDelReporte reporte(&cajero_);

    InstanciaUnica instancia(nombreInstancia_);
    if (instancia.pedirAlFrente()) return terminar(Estado::FinOtraInstancia);

    // Destroyed in reverse order at the end: the window first, then the data
    // module, which commits what is still open and closes the connection.
    std::optional<DatosModulo> datos;
    Terminal terminal;
    std::optional<Sesion> sesion;
    std::optional<VentanaPrincipal> ventana;
    std::optional<TerminacionOrdenada> terminacion;
    try {
        // The host's application title names the start-up's own messages and the
        // .desktop entry. It is not made Qt's display name: the platform would
        // append it to every window title.
        estados_.push_back(Estado::Titulado);

        datos.emplace(archivoIni_);
        estados_.push_back(Estado::DatosCreados);

        if (argumentos_.value(1) != kToken) {
            cajero_.aviso(Icono::Ninguno, kTitulo, kMensajeToken);
            return terminar(Estado::FinTokenInvalido);
        }

        // The connection reports its own failure; nothing can be opened on a dead
        // connection, so the start-up ends here once the message is dismissed.
        if (!datos->conectar(cajero_)) return terminar(Estado::FinSinConexion);
        estados_.push_back(Estado::Conectado);
        terminacion.emplace();

        datos->abrirConjuntos();
        estados_.push_back(Estado::ConjuntosAbiertos);

        sesion.emplace(*datos, terminal);
        ventana.emplace(*sesion, argumentos_, &cajero_);
        estados_.push_back(Estado::VentanaCreada);
    } catch (...) {
        ReporteErrores::reportarActual();
        return terminar(Estado::FinPorError);
    }

    // From here on the window answers a second launch.
    instancia.escuchar(&*ventana);
    ventana->show();
    estados_.push_back(Estado::Ejecutando);
    QApplication::exec();
    // Closing the last window posts a quit of its own, still queued when the
    // loop has ended. Left there, it would end the next event loop of whoever
    // runs after this start-up (an application may run it more than once).
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    estados_.push_back(Estado::Terminado);

    ventana.reset();
    sesion.reset();
    datos.reset();
    return 0;
}
