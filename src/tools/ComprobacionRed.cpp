#include "ComprobacionRed.h"

#include "common/Cajero.h"
#include "common/Errores.h"
#include "data/TRDatos.h"
#include "net/LectorRespuestas.h"
#include "net/ZNQws_recargas.h"
#include "net/ZNQws_servicios.h"

#include <exception>

namespace {

// The data module speaks to the cashier through this; here the technician reads it.
class CajeroConsola : public Cajero {
public:
    explicit CajeroConsola(QTextStream& errores) : errores_(errores) {}
    void aviso(Icono, const QString& titulo, const QString& texto) override {
        QString t = texto;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        errores_ << (titulo.isEmpty() ? QString() : titulo + QStringLiteral(": ")) << t << '\n';
        errores_.flush();
    }
    bool pregunta(const QString&, const QString&) override { return false; }
    void detalle(const QString&) override {}
    void limpiarDetalle() override {}
    void aspectoDetalle(Aspecto) override {}

private:
    QTextStream& errores_;
};

} // namespace

QString ComprobacionRed::probar(bool recargas, const QString& url) {
    if (url.trimmed().isEmpty()) return QStringLiteral("la dirección de la descripción está vacía en CONFIG");
    LectorRespuestas lector;
    const auto captura = [&lector](const QString& op, const QByteArray& r) {
        lector.HTTPRIO1_RecargasAfterExecute(op, r);
    };
    try {
        if (recargas) {
            ZNQws_recargas::IxoIntegraKORVANTE cliente;
            cliente.setCaptura(captura);
            cliente.setDireccionDescripcion(url);
            cliente.Ping();
        } else {
            ZNQws_servicios::ZARAROZUDAVOD cliente;
            cliente.setCaptura(captura);
            cliente.setDireccionDescripcion(url);
            cliente.Ping();
        }
    } catch (const ErrorRedIxo& e) {
        return e.texto();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    const QString primero = lector.valornodo(QStringLiteral("SOAP-ENV:Body"));
    if (primero == QLatin1String("Pong")) return {};
    return QStringLiteral("la respuesta no dice \"Pong\" bajo SOAP-ENV:Body sino \"%1\"").arg(primero);
}

int ComprobacionRed::ejecutar(QTextStream& salida, QTextStream& errores) {
    CajeroConsola cajero(errores);
    TRDatos datos;
    if (!archivoIni_.isEmpty()) datos.setArchivoIni(archivoIni_);
    if (!datos.conectar(cajero)) return 2;
    QString urlRecargas, urlServicios;
    try {
        datos.TConfig.abrir();
        if (datos.TConfig.vacio()) {
            errores << "CONFIG no tiene ninguna fila\n";
            return 2;
        }
        urlRecargas = datos.TConfig.texto(QStringLiteral("RED_IXO_URL_CONEXION"));
        urlServicios = datos.TConfig.texto(QStringLiteral("RED_IXO_URL_CONEXION2"));
    } catch (const ErrorRedIxo& e) {
        errores << "no se pudo leer CONFIG: " << e.texto() << '\n';
        return 2;
    }

    int fallas = 0;
    const struct {
        const char* nombre;
        bool recargas;
        QString url;
    } servicios[] = {{"recargas", true, urlRecargas}, {"servicios", false, urlServicios}};
    for (const auto& s : servicios) {
        const QString razon = probar(s.recargas, s.url);
        salida << s.nombre << " (" << s.url
               << "): " << (razon.isEmpty() ? QStringLiteral("OK") : QStringLiteral("FALLA: ") + razon)
               << '\n';
        salida.flush();
        if (!razon.isEmpty()) ++fallas;
    }
    return fallas == 0 ? 0 : 1;
}
