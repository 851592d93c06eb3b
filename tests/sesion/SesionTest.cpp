// The session as every workflow meets it: the connectivity check over the real
// database and the simulator, the credentials built from CONFIG, and the check
// that a cash entry can be written before money moves.
#include "SesionDePrueba.h"
#include "common/Secretos.h"
#include "common/Texto1252.h"
#include "data/TRDatos.h"
#include "net/ConexionRedIxo.h"
#include "net/uEncripta.h"

#include <gtest/gtest.h>

namespace {
const QString kHora = QStringLiteral("12/12/26 10:30:00 - ");
}

TEST(Sesion, ConexionConAmbosServiciosPorLaSesion) {
    SesionDePrueba s;
    for (auto servicio : {Sesion::Servicio::Recargas, Sesion::Servicio::Servicios}) {
        EXPECT_TRUE(s.sesion->validarConexion(servicio, s.cajero()));
        EXPECT_EQ(s.cajero().lineas.last(), kHora + QStringLiteral("Conexión exitosa"));
    }
    EXPECT_TRUE(s.cajero().avisos.empty());
    // The bill service's probe reads its own tree and leaves the mark down.
    EXPECT_FALSE(s.sesion->respuestas().marcaOperacionServicios());
    EXPECT_EQ(s.red.ultima(QStringLiteral("Ping")).value(QStringLiteral("ruta")).toString(),
              QStringLiteral("/servicios"));
}

TEST(Sesion, ConexionFallidaDaElMensajeFijoYNuncaLanza) {
    SesionDePrueba s;
    const struct {
        const char* caso;
        QString falla;
        QString url; // CONFIG's address; empty keeps the simulator's
    } casos[] = {
        {"sin Pong", QStringLiteral("pong-otro"), {}},
        {"error HTTP", QStringLiteral("http500"), {}},
        {"nadie escucha", {}, QStringLiteral("http://127.0.0.1:1/recargas?wsdl")},
        {"dirección vacía", {}, QStringLiteral(" ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        s.red.sinFallas();
        s.cajero().avisos.clear();
        // Twice: the operation's probe and the technician's.
        if (!c.falla.isEmpty())
            s.red.falla(c.falla, QStringLiteral("Ping"), {{QStringLiteral("veces"), QStringLiteral("2")}});
        s.base.sql(QStringLiteral("update CONFIG set RED_IXO_URL_CONEXION = '%1'; commit;")
                       .arg(c.url.isEmpty() ? s.red.urlRecargas() : c.url));
        s.datos().TConfig.reabrir();
        bool ok = true;
        EXPECT_NO_THROW(ok = s.sesion->validarConexion(Sesion::Servicio::Recargas, s.cajero()));
        EXPECT_FALSE(ok);
        EXPECT_EQ(s.cajero().lineas.last(), kHora + QStringLiteral("Sistema no disponible"));
        ASSERT_EQ(s.cajero().avisos.size(), 1u);
        EXPECT_EQ(s.cajero().avisos[0].texto, mensajeRevisarConexion());
        EXPECT_FALSE(s.sesion->probarConexion(Sesion::Servicio::Recargas).isEmpty());
    }
}

// The password is deciphered from CONFIG at each call, as Windows-1252 text,
// and no record can show it.
TEST(Sesion, CredencialesDesdeConfig) {
    SesionDePrueba s;
    const QString clave = QStringLiteral("Año¢€-1");
    const QString guardada = QString::fromLatin1(EncriptaClave(ClaveFijaRedIxo, aWin1252(clave), 1));
    s.base.sql(QStringLiteral("update CONFIG set RED_IXO_PASSWORD = '%1', RED_IXO_ENTIDAD = 'E77', "
                              "RED_IXO_USUARIO = 'tienda'; commit;")
                   .arg(guardada));
    s.datos().TConfig.reabrir();
    const CredencialesRed c = s.sesion->credenciales();
    EXPECT_EQ(c.Entidad, QStringLiteral("E77"));
    EXPECT_EQ(c.Usuario, QStringLiteral("tienda"));
    EXPECT_EQ(c.Clave, clave);
    EXPECT_FALSE(Secretos::ocultar(QStringLiteral("clave=") + clave).contains(clave));
}

TEST(Sesion, AsientoDeCajaPosibleSoloConUsuarioYTerminal) {
    SesionDePrueba s;
    EXPECT_TRUE(s.sesion->puedeAsentarCaja(s.cajero()));
    EXPECT_TRUE(s.cajero().avisos.empty());

    s.terminal.UsuarioLogueado.clear();
    EXPECT_FALSE(s.sesion->puedeAsentarCaja(s.cajero()));
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    s.terminal.UsuarioLogueado = QStringLiteral("ana");

    // A terminal whose PUERTOS row is gone would book on another till.
    s.datos().TPuertos.cerrar();
    s.datos().TPuertos.setSelect(QStringLiteral("select * from PUERTOS where 1 <> 1"));
    s.datos().TPuertos.abrir();
    EXPECT_FALSE(s.sesion->puedeAsentarCaja(s.cajero()));
    EXPECT_EQ(s.cajero().avisos.size(), 2u);
}
