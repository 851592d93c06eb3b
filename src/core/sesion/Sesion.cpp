/*
 * Holds the per-run context that the top-up and bill workflows share. The constructor wires both
 * SOAP clients so every raw answer lands in the one LectorRespuestas, and abrirPara must run once
 * the data sets are open. Each probe points its client at the CONFIG description address just
 * before pinging, and credenciales re-reads CONFIG at each call. baseDisponible, puedeAsentarCaja
 * and validarConexion report to the Cajero and return false instead of throwing.
 */
#include "Sesion.h"

#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/Secretos.h"
#include "common/Texto1252.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "net/ConexionRedIxo.h"
#include "net/uEncripta.h"

#include <optional>

// relojPropio_ is declared before reloj_, so it is built first and reloj_ can take its pointer;
// when the caller passes a clock, nothing is owned.
Sesion::Sesion(TRDatos& datos, Terminal& terminal, const Reloj* reloj)
    : datos_(datos), terminal_(terminal), relojPropio_(reloj ? nullptr : std::make_unique<Reloj>()),
      reloj_(reloj ? reloj : relojPropio_.get()), caja_(datos, terminal) {
    // Every raw answer of both clients goes into the tree the bill-operation
    // mark chooses, before it is decoded.
    for (ClienteSoap* cliente :
         {static_cast<ClienteSoap*>(&recargas_), static_cast<ClienteSoap*>(&servicios_)}) {
        // alCapturar_ is checked at each answer, so it can be set or cleared at any time after
        // construction.
        cliente->setCaptura([this](const QString& operacion, const QByteArray& respuesta) {
            respuestas_.HTTPRIO1_RecargasAfterExecute(operacion, respuesta);
            if (alCapturar_) alCapturar_();
        });
    }
}

void Sesion::abrirPara(const QString& usuario) {
    terminal_.UsuarioLogueado = usuario;
    CargarConfiguracionPuertos(datos_);
    cargarVariables(datos_, terminal_);
}

Sesion::~Sesion() = default;

void Sesion::setProgreso(HttpTransport::Progreso progreso) {
    recargas_.setProgreso(progreso);
    // The first client gets a copy and only then is the value moved into the second; moving first
    // would hand the first client a moved-from value.
    servicios_.setProgreso(std::move(progreso));
}

QString Sesion::direccionDescripcion(Servicio servicio) const {
    return datos_.TConfig.texto(servicio == Servicio::Recargas ? QStringLiteral("RED_IXO_URL_CONEXION")
                                                               : QStringLiteral("RED_IXO_URL_CONEXION2"));
}

CredencialesRed Sesion::credenciales() const {
    CredencialesRed c;
    c.Entidad = datos_.TConfig.texto(QStringLiteral("RED_IXO_ENTIDAD"));
    c.Usuario = datos_.TConfig.texto(QStringLiteral("RED_IXO_USUARIO"));
    // The stored value and the password are Windows-1252 bytes, as the host wrote them.
    const QByteArray guardada = aWin1252(datos_.TConfig.texto(QStringLiteral("RED_IXO_PASSWORD")));
    c.Clave = desdeWin1252(DesencriptaClave(ClaveFijaRedIxo, guardada, 1));
    Secretos::registrar(c.Clave);
    return c;
}

QString Sesion::hora() const {
    return ::hora(reloj_->ahora());
}

QString Sesion::probarConexion(Servicio servicio) {
    // The bill services' answers are read from their own tree, as in the bill
    // operations; the mark goes back down on the way out.
    std::optional<LectorRespuestas::MarcaOperacion> marca;
    // The mark lives in the optional until the function returns, whichever return is taken; for
    // Recargas no mark is placed.
    if (servicio == Servicio::Servicios) marca.emplace(respuestas_);
    const QString url = direccionDescripcion(servicio);
    // Checked before the client is touched, so a blank address never reaches Ping; the returned
    // text is the reason.
    if (url.trimmed().isEmpty()) return QStringLiteral("la dirección de la descripción está vacía en CONFIG");
    if (servicio == Servicio::Recargas) {
        recargas_.setDireccionDescripcion(url);
        return razonSinPong([this] { recargas_.Ping(); }, respuestas_);
    }
    servicios_.setDireccionDescripcion(url);
    return razonSinPong([this] { servicios_.Ping(); }, respuestas_);
}

bool Sesion::validarConexion(Servicio servicio, Cajero& cajero) {
    // Why it failed does not matter to the cashier: the message is the same.
    const bool responde = probarConexion(servicio).isEmpty();
    // hora() already ends with the stamp's separator, so the status text follows it directly.
    cajero.detalle(hora() +
                   (responde ? QStringLiteral("Conexión exitosa") : QStringLiteral("Sistema no disponible")));
    if (!responde) cajero.aviso(Icono::Ninguno, QString(), mensajeRevisarConexion());
    return responde;
}

bool Sesion::baseDisponible(Cajero& cajero) {
    try {
        datos_.dbPVentas.comprobar();
        return true;
    } catch (const ErrorBaseDatos& e) {
        cajero.aviso(Icono::Error, QStringLiteral("Base de datos no disponible"),
                     mensajeBaseNoDisponible() + QStringLiteral("\r\nNo se hizo ninguna operación."));
        cajero.detalle(hora() + QStringLiteral("Base de datos no disponible: ") + e.texto());
        return false;
    }
}

bool Sesion::puedeAsentarCaja(Cajero& cajero) const {
    const QString motivo = caja_.motivoNoAsentable();
    // An empty reason from the ledger means an entry can be written now.
    if (motivo.isEmpty()) return true;
    cajero.aviso(Icono::Advertencia, QStringLiteral("Caja Diaria"), motivo);
    return false;
}
