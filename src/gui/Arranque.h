#pragma once
// The start-up sequence, from the single-instance test to the end of the run:
// launch token, connection, data sets, window, event loop, orderly end. Every
// path ends with exit code 0, as the host expects.
#include <QString>
#include <QStringList>
#include <vector>

class Cajero;

class Arranque {
public:
    // The states the start-up goes through, in order; it stops at the first "Fin...".
    enum class Estado {
        Iniciado,
        FinOtraInstancia, // a running instance was asked to come to the front
        Titulado,
        DatosCreados,
        FinTokenInvalido, // not launched by the point-of-sale program
        FinSinConexion,   // the connection message was shown
        Conectado,
        ConjuntosAbiertos,
        VentanaCreada,
        Ejecutando,
        Terminado,
        FinPorError, // an error nobody handled ended the start-up
    };

    // `argumentos`: the launch arguments without the program name. `archivoIni`:
    // the settings file (datos.ini beside the executable in production).
    // `cajero` answers the start-up's messages and is the process-wide error
    // report's cashier for the run.
    Arranque(QStringList argumentos, QString archivoIni, Cajero& cajero);

    // Where the single-instance socket lives; InstanciaUnica's default otherwise.
    void setNombreInstancia(QString nombre) { nombreInstancia_ = std::move(nombre); }

    int ejecutar();

    const std::vector<Estado>& estados() const { return estados_; }

    // The host's application title: the title of the start-up's own messages.
    static inline const QString kTitulo = QStringLiteral("Modulo Red Ixó");
    static inline const QString kToken = QStringLiteral("PVTRAMELOK");
    static inline const QString kMensajeToken =
        QStringLiteral("Esta aplicación solo se puede ejecutar desde Punto de Ventas");

private:
    int terminar(Estado estado);

    QStringList argumentos_;
    QString archivoIni_;
    Cajero& cajero_;
    QString nombreInstancia_;
    std::vector<Estado> estados_;
};
