#pragma once
// What every operation of the run works with, built once: the data module and
// the terminal (not owned), the cash ledger, both service clients wired to the
// one answer reader, the network credentials read from CONFIG, and the clock.
// The window holds one, redixo-admin and the tests build their own; nothing
// else wires a client to the answer reader.
//
// A workflow (src/core/topup, src/core/billpay) takes the session, the cashier
// of its page and a plain input value, and returns a plain result value.
#include "common/Reloj.h"
#include "data/CajaDiaria.h"
#include "net/HttpTransport.h"
#include "net/LectorRespuestas.h"
#include "net/ZNQws_recargas.h"
#include "net/ZNQws_servicios.h"

#include <QString>

#include <functional>
#include <memory>

class Cajero;
class PresentadorReporte;
class TRDatos;
struct Terminal;

// The shop's credentials at the network as one request carries them; Clave is
// the plain password, deciphered from CONFIG for this request only.
struct CredencialesRed {
    QString Entidad;
    QString Usuario;
    QString Clave;
    operator ZNQws_recargas::tipoSeguridad() const { return {Entidad, Usuario, Clave}; }
    operator ZNQws_servicios::tipoInfoSeguridad() const { return {Entidad, Usuario, Clave}; }
};

class Sesion {
public:
    enum class Servicio { Recargas, Servicios };

    // `reloj` null: the system clock. The session keeps references to `datos`,
    // `terminal` and `reloj`; they outlive it.
    Sesion(TRDatos& datos, Terminal& terminal, const Reloj* reloj = nullptr);
    ~Sesion();
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    // The run's user and this computer's settings: the user the host launched
    // the module for, the PUERTOS row of this computer (made when missing) and
    // the terminal's variables read from it and from datos.ini. The last step
    // of every start-up, once the data sets are open.
    void abrirPara(const QString& usuario);

    TRDatos& datos() const { return datos_; }
    Terminal& terminal() const { return terminal_; }
    const Reloj& reloj() const { return *reloj_; }
    CajaDiaria& caja() { return caja_; }
    LectorRespuestas& respuestas() { return respuestas_; }
    const LectorRespuestas& respuestas() const { return respuestas_; }
    ZNQws_recargas::IxoIntegraKORVANTE& HTTPRIO1_Recargas() { return recargas_; }
    ZNQws_servicios::ZARAROZUDAVOD& HTTPRIO1_Servicios() { return servicios_; }

    // While a network call runs, so the window keeps painting itself.
    void setProgreso(HttpTransport::Progreso progreso);
    // After each raw answer went into its tree (the window mirrors the tree).
    void setAlCapturar(std::function<void()> alCapturar) { alCapturar_ = std::move(alCapturar); }

    // The service-description addresses of CONFIG, as they read now.
    QString direccionDescripcion(Servicio servicio) const;
    // Entity, user and the deciphered password from CONFIG's current row, read
    // at each call (the host may change them while the module runs). The plain
    // password is registered as a secret, so no record ever shows it.
    CredencialesRed credenciales() const;

    // "Time stamp - " of the detail log lines, from the session's clock.
    QString hora() const;

    // Points the service's client at CONFIG's description address and calls
    // Ping: empty when the answer reads "Pong", otherwise why not. Never raises.
    QString probarConexion(Servicio servicio);
    // The same probe as the operations run it: "Conexión exitosa" in the log on
    // success; otherwise "Sistema no disponible" in the log and the connection
    // message to the cashier.
    bool validarConexion(Servicio servicio, Cajero& cajero);

    // Can a cash-ledger entry be written now (a logged-in user, this computer's
    // PUERTOS row)? When not, the cashier is told why and the result is false.
    // Operations that book cash ask before they contact the network.
    bool puedeAsentarCaja(Cajero& cajero) const;

    // Is the database still there? Every operation asks first, before a
    // voucher is drawn or the network is contacted: the module keeps no
    // reconnection, so once the server is gone the cashier is told plainly to
    // close and open the module again, and the result is false.
    bool baseDisponible(Cajero& cajero);

    // Where documents made from report templates are shown (the history
    // reports and the graphical top-up invoice): the window's print preview.
    // Not owned; unset, no document is made.
    void setPresentadorReportes(PresentadorReporte* presentador) { presentador_ = presentador; }
    PresentadorReporte* presentadorReportes() const { return presentador_; }

private:
    TRDatos& datos_;
    Terminal& terminal_;
    std::unique_ptr<Reloj> relojPropio_;
    const Reloj* reloj_;
    CajaDiaria caja_;
    LectorRespuestas respuestas_;
    ZNQws_recargas::IxoIntegraKORVANTE recargas_;
    ZNQws_servicios::ZARAROZUDAVOD servicios_;
    std::function<void()> alCapturar_;
    PresentadorReporte* presentador_ = nullptr;
};
