#pragma once
// Errors travel as exceptions, typed by where they come from and carrying the
// raw detail. what() gives UTF-8 for logs; texto() is what the cashier reads.
#include <QByteArray>
#include <QString>
#include <exception>

class ErrorRedIxo : public std::exception {
public:
    explicit ErrorRedIxo(QString texto) : texto_(std::move(texto)), utf8_(texto_.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& texto() const noexcept { return texto_; }

private:
    QString texto_;
    QByteArray utf8_;
};

// Anything the Firebird client reported: its status text, the SQL code,
// whether it was a lock conflict (a write meeting another transaction's change)
// and whether the connection to the server is gone (the module keeps no
// reconnection: it must be closed and opened again).
class ErrorBaseDatos : public ErrorRedIxo {
public:
    ErrorBaseDatos(QString texto, int sqlCode = 0, bool conflictoBloqueo = false,
                   bool conexionPerdida = false)
        : ErrorRedIxo(std::move(texto)), sqlCode_(sqlCode), conflictoBloqueo_(conflictoBloqueo),
          conexionPerdida_(conexionPerdida) {}
    int sqlCode() const noexcept { return sqlCode_; }
    bool conflictoBloqueo() const noexcept { return conflictoBloqueo_; }
    bool conexionPerdida() const noexcept { return conexionPerdida_; }

private:
    int sqlCode_;
    bool conflictoBloqueo_;
    bool conexionPerdida_;
};

// What the cashier is told when the database server is gone.
inline QString mensajeBaseNoDisponible() {
    return QStringLiteral(
        "Se perdió la conexión con la base de datos de la tienda. Cierre el módulo y vuelva a "
        "abrirlo cuando el servidor de la base de datos esté disponible.");
}

// Every network error says whether the request may have reached the network.
// When it may have (it went out and no readable answer came back), the network
// may already have applied a top-up or a payment: whoever moves money must
// assume it did and never send the same request again on its own.
class ErrorRed : public ErrorRedIxo {
public:
    enum class Tipo { Transporte, Descripcion, Estado, Fallo, Respuesta };
    enum class Alcance { NoEnviada, PudoLlegar };
    ErrorRed(Tipo tipo, QString texto, long estadoHttp = 0, Alcance alcance = Alcance::NoEnviada)
        : ErrorRedIxo(std::move(texto)), tipo_(tipo), estadoHttp_(estadoHttp), alcance_(alcance) {}
    Tipo tipo() const noexcept { return tipo_; }
    long estadoHttp() const noexcept { return estadoHttp_; }
    Alcance alcance() const noexcept { return alcance_; }
    bool puedeHaberLlegado() const noexcept { return alcance_ == Alcance::PudoLlegar; }

private:
    Tipo tipo_;
    long estadoHttp_;
    Alcance alcance_;
};

// A text that should have been a number or a date and was not.
class ErrorConversion : public ErrorRedIxo {
public:
    ErrorConversion(QString texto, QString original = {})
        : ErrorRedIxo(std::move(texto)), original_(std::move(original)) {}
    const QString& original() const noexcept { return original_; }

private:
    QString original_;
};

// The ticket port could not be opened or written.
class ErrorPuerto : public ErrorRedIxo {
public:
    ErrorPuerto(QString puerto, QString razon)
        : ErrorRedIxo(QStringLiteral("Error de entrada/salida en el puerto %1: %2").arg(puerto, razon)),
          puerto_(std::move(puerto)), razon_(std::move(razon)) {}
    const QString& puerto() const noexcept { return puerto_; }
    const QString& razon() const noexcept { return razon_; }

private:
    QString puerto_;
    QString razon_;
};

// The cashier's text of an exception: ours carry it, others their what().
inline QString textoError(const std::exception& e) {
    if (const auto* nuestro = dynamic_cast<const ErrorRedIxo*>(&e)) return nuestro->texto();
    return QString::fromUtf8(e.what());
}

// The same for whatever a catch-all caught; never throws.
inline QString textoError(std::exception_ptr e) noexcept {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        try {
            return textoError(x);
        } catch (...) {
        }
    } catch (...) {
    }
    return QStringLiteral("error desconocido");
}
