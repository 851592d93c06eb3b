// The database server goes away (its connections are cut, as a server that
// stops or a network that drops would leave them): before an operation,
// nothing is drawn or sent and the cashier reads what to do; between the
// network's answer and the journal, the cashier reads what was applied and
// what to note. Nothing half-written, nothing escapes the operation.
#include "SesionDePrueba.h"
#include "billpay/PedidoCobro.h"
#include "billpay/ProcesarCobro.h"
#include "common/Errores.h"
#include "topup/VentaRecarga.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
QString valor(const SesionDePrueba& s, const QString& select) {
    return s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
}

// Cuts every connection of the module's account to the test database.
void cortarBase(const SesionDePrueba& s) {
    s.base.sql(QStringLiteral("delete from MON$ATTACHMENTS where MON$USER = 'KORVANTE'; commit;"));
}

int enviados(const SimuladorRed& red, const char* operacion) {
    int n = 0;
    for (const auto& p : red.peticiones())
        n += p.toObject().value(QStringLiteral("operacion")).toString() == QLatin1StringView(operacion);
    return n;
}

PedidoRecarga recarga(const char* telefono) {
    PedidoRecarga p;
    p.importe = QStringLiteral("1000");
    p.telefono = QString::fromLatin1(telefono);
    return p;
}
} // namespace

TEST(BaseCaida, AntesDeLaOperacionNoSeHaceNada) {
    SesionDePrueba s;
    const QString generador = QStringLiteral("select gen_id(CONSECUTIVO_RECARGAS, 0) from RDB$DATABASE");
    const QString antes = valor(s, generador);
    cortarBase(s);

    ResultadoRecarga r;
    EXPECT_NO_THROW(r = VentaRecarga(*s.sesion, s.cajero()).ejecutar(recarga("88881234")));
    EXPECT_EQ(r.desenlace, ResultadoRecarga::Desenlace::Rechazada);
    PedidoCobro cobro;
    cobro.operacion = PedidoCobro::Pago;
    cobro.llave = QStringLiteral("22223333");
    EXPECT_NO_THROW(ProcesarCobro(*s.sesion, s.cajero()).ejecutar(cobro));

    ASSERT_EQ(s.cajero().avisos.size(), 2u);
    for (const auto& a : s.cajero().avisos) {
        EXPECT_EQ(a.titulo, QStringLiteral("Base de datos no disponible"));
        EXPECT_TRUE(a.texto.startsWith(mensajeBaseNoDisponible())) << a.texto.toStdString();
    }
    EXPECT_EQ(valor(s, generador), antes); // no voucher drawn
    EXPECT_TRUE(s.red.peticiones().isEmpty());
}

// The network applies the top-up; the server goes away while its answer is on
// the way. The cash is in the drawer: the cashier is told to book it by hand,
// with voucher, phone and amount; the top-up stays on record as unverified, as
// it was written before it went out.
TEST(BaseCaida, DuranteLaOperacionSeDiceQueAnotar) {
    SesionDePrueba s;
    s.red.falla(QStringLiteral("lento"), QStringLiteral("ProcesoGeneral"),
                {{QStringLiteral("ms"), QStringLiteral("2500")}});
    // The connections are cut once the top-up has reached the network and
    // while its answer is still on the way.
    std::thread corte([&] {
        for (int i = 0; i < 200 && enviados(s.red, "ProcesoGeneral") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        cortarBase(s);
    });
    s.cajero().responder(QStringLiteral("¿Desea imprimir el comprobante?"), false);
    VentaRecarga venta(*s.sesion, s.cajero());
    ResultadoRecarga r;
    EXPECT_NO_THROW(r = venta.ejecutar(recarga("88881234")));
    corte.join();

    EXPECT_EQ(r.desenlace, ResultadoRecarga::Desenlace::Exitosa);
    EXPECT_EQ(enviados(s.red, "ProcesoGeneral"), 1);
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    const QString texto = s.cajero().avisos[0].texto;
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("La recarga del comprobante %1 (teléfono 88881234, ¢1,000.00) se "
                                        "aplicó en Red Ixó.")
                             .arg(venta.comprobante())))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(mensajeBaseNoDisponible())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cobre ¢1,000.00. Caja diaria no lo registró: cuando esté "
                                              "disponible, haga una \"Reconsulta\" con el comprobante %1 "
                                              "(teléfono 88881234)")
                                   .arg(venta.comprobante())))
        << texto.toStdString();
    // The row written before the request went out stays: unverified, for a
    // re-query after the restart to settle.
    EXPECT_EQ(valor(s, QStringLiteral("select COMPROBANTE || ':' || RECARGA_ESTADO from "
                                      "TRANSACCIONES_RED_IXO")),
              QStringLiteral("%1:99").arg(venta.comprobante()));
    EXPECT_EQ(valor(s, QStringLiteral("select count(*) from CAJA_DIARIA")), QStringLiteral("0"));

    // The next operation stops before anything.
    s.cajero().avisos.clear();
    venta.ejecutar(recarga("88881235"));
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Base de datos no disponible"));
    EXPECT_EQ(enviados(s.red, "ProcesoGeneral"), 1);
}
