// Same-day reversal: the lookup and its ledger check, the request, the
// "Reversion" row of each variant, the ledger entry turned into a reversal,
// the receipt and the drawer.
#include "ApoyoCobro.h"
#include "billpay/PagosPendientes.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

namespace {
const QString kHora = QStringLiteral("12/12/26 10:30:00 - ");

// The reversal's first step and the click that offers "Revertir".
void prepararReversion(PaginaCobro& p, int servicio, const QString& llave) {
    p.procesar(PedidoCobro::Reversion, servicio, llave);
    EXPECT_TRUE(p.estado.modoReversion);
    EXPECT_TRUE(p.estado.boton.visible);
    p.clic();
    EXPECT_EQ(p.estado.boton.texto(), QStringLiteral("Revertir"));
    EXPECT_TRUE(p.estado.boton.habilitado);
}
} // namespace

TEST(ReversionServicio, TelefoniaYUnaSegundaVez) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    s.terminal.abreCajon = true;
    PaginaCobro p(s);
    ASSERT_EQ(pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333")), QStringLiteral("700001"));
    const QList<Fila> antes = asientosServicios(s.base);
    ASSERT_EQ(antes.size(), 1);
    puerto.vaciar();
    s.cajero().lineas.clear();

    p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    EXPECT_EQ(p.estado.panel.aNombreDe, QStringLiteral("MARIA RODRIGUEZ SOTO"));
    EXPECT_EQ(p.estado.panel.periodo, QStringLiteral("201403"));
    EXPECT_EQ(p.estado.panel.monto, QStringLiteral("¢12,500.00"));
    EXPECT_TRUE(p.estado.modoReversion);
    p.clic();
    ASSERT_EQ(p.estado.boton.texto(), QStringLiteral("Revertir"));
    const ResultadoCobro r = p.segundoPaso();

    const QJsonValue pet = peticiones(s.red, QStringLiteral("ReversarServicio")).last();
    EXPECT_EQ(campoPeticion(pet, QStringLiteral("Llave")), QStringLiteral("22223333"));
    EXPECT_EQ(campoPeticion(pet, QStringLiteral("Servicio")), QStringLiteral("25"));
    EXPECT_EQ(campoPeticion(pet, QStringLiteral("Referencia")), QStringLiteral("700001"));

    const QList<Fila> rev = filasDiario(s.base, QStringLiteral("Reversion"));
    ASSERT_EQ(rev.size(), 1);
    // The payment's data, without NUMERO_RED and CEDULA, dated and stamped today.
    EXPECT_TRUE(mismaFila(rev[0], esperada(rev[0], kPagoTelefonoDemo,
                                           {{"COD_ERROR", "00"},
                                            {"ERROR_DESCRIPCION", "Reversión aplicada correctamente"},
                                            {"FECHA_REVERSION", "12/12/2026"},
                                            {"FECHA_TRANSACCION", "2026-12-12"},
                                            {"TIPO_TRANSACCION", "Reversion"}})));

    // The same entry, amount 0 and the reversal concept naming the payment's key.
    const QList<Fila> caja = asientosServicios(s.base);
    ASSERT_EQ(caja.size(), 1);
    Fila cambiado = antes[0];
    cambiado["IMPORTE_EFECTIVO"] = "0.00";
    cambiado["CONCEPTO"] =
        "Reversion - Servicio Publico Red Ixo, Telefonia: 22223333, Referencia: 000000700001";
    EXPECT_TRUE(mismaFila(caja[0], cambiado));

    EXPECT_EQ(puerto.bytes(), golden("billpay/telefono_reversion_demo.bin") + cajon());
    EXPECT_EQ(r.estado.panel.telDoc, QStringLiteral("22223333"));
    EXPECT_EQ(r.estado.panel.monto, QStringLiteral("¢12500.00")); // as stored
    EXPECT_EQ(r.estado.panel.estado, QStringLiteral("Reversión aplicada correctamente"));
    EXPECT_TRUE(r.estado.panel.estadoVisible);
    EXPECT_TRUE(s.cajero().lineas.contains(kHora + QStringLiteral("Reversión aplicada correctamente")));
    EXPECT_FALSE(r.estado.boton.visible);
    EXPECT_EQ(filasDeLaLista(s), 0);

    // The payment is still listed and its entry still there; the network says no.
    puerto.vaciar();
    // Reversed: the lookup no longer offers it, and nothing goes out again.
    const ResultadoCobro otra =
        p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    EXPECT_FALSE(otra.estado.panel.muestraDatos);
    EXPECT_TRUE(otra.estado.panel.mensaje.startsWith(
        QStringLiteral("No se encontraron transacciones para reversar")));
    EXPECT_FALSE(otra.estado.boton.visible);
    EXPECT_EQ(peticiones(s.red, QStringLiteral("ReversarServicio")).size(), 1);
    EXPECT_EQ(filasDiario(s.base, QStringLiteral("Reversion")).size(), 1);
    EXPECT_EQ(asientosServicios(s.base), caja);
}

TEST(ReversionServicio, Electricidad) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    PaginaCobro p(s);
    ASSERT_EQ(pagar(s, p, PedidoCobro::Electricidad, QStringLiteral("12345678901"), 0),
              QStringLiteral("700001"));
    puerto.vaciar();
    prepararReversion(p, PedidoCobro::Electricidad, QStringLiteral("12345678901"));
    p.segundoPaso();

    const QList<Fila> rev = filasDiario(s.base, QStringLiteral("Reversion"));
    ASSERT_EQ(rev.size(), 1);
    EXPECT_TRUE(mismaFila(rev[0], esperada(rev[0], kPagoElectricidadDemo,
                                           {{"COD_ERROR", "00"},
                                            {"ERROR_DESCRIPCION", "Reversión aplicada correctamente"},
                                            {"FECHA_TRANSACCION", "2026-12-12"},
                                            {"TIPO_TRANSACCION", "Reversion"}})));
    const QList<Fila> caja = asientosServicios(s.base);
    ASSERT_EQ(caja.size(), 1);
    EXPECT_EQ(caja[0].value("IMPORTE_EFECTIVO"), QStringLiteral("0.00"));
    EXPECT_EQ(caja[0].value("CONCEPTO"),
              QStringLiteral("Reversion - Servicio Publico Red Ixo, Electricidad: 12345678901, Referencia: "
                             "000000700001"));
    EXPECT_EQ(puerto.bytes(), golden("billpay/electricidad_reversion_demo.bin"));
}

// A reversal whose second step falls on the next day: telephony dates its row
// with the new day, electricity keeps the payment's.
TEST(ReversionServicio, FechaDeLaFilaPasadaLaMedianoche) {
    SesionDePrueba s;
    PaginaCobro p(s);
    const QDateTime medianoche(QDate(2026, 12, 13), QTime(0, 0, 5));
    const struct {
        int servicio;
        const char* llave;
        int tipoLlave;
        const char* fechaTransaccion;
        const char* fechaReversion;
    } casos[] = {{PedidoCobro::TelefoniaICE, "22223333", 0, "2026-12-13", "13/12/2026"},
                 {PedidoCobro::Electricidad, "1234567", 2, "2026-12-12", "<null>"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.llave);
        s.reloj.fijar(QDateTime(QDate(2026, 12, 12), QTime(23, 59)));
        pagar(s, p, c.servicio, QString::fromLatin1(c.llave), c.tipoLlave);
        prepararReversion(p, c.servicio, QString::fromLatin1(c.llave));
        s.reloj.fijar(medianoche);
        p.segundoPaso();
        const QList<Fila> revs = filasDiario(s.base, QStringLiteral("Reversion"));
        ASSERT_FALSE(revs.isEmpty());
        const Fila f = revs.last();
        EXPECT_EQ(f.value("COD_ERROR"), QStringLiteral("00"));
        EXPECT_EQ(f.value("FECHA_TRANSACCION"), QString::fromLatin1(c.fechaTransaccion));
        EXPECT_EQ(f.value("FECHA_REVERSION"), QString::fromLatin1(c.fechaReversion));
    }
}

// What keeps a payment from being reversed here.
TEST(ReversionServicio, NoSePuedeRevertir) {
    SesionDePrueba s;
    PaginaCobro p(s);
    pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));

    // Yesterday's payment is not listed.
    s.reloj.fijar(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    ResultadoCobro r =
        p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    EXPECT_FALSE(r.estado.panel.muestraDatos);
    EXPECT_EQ(r.estado.panel.mensaje,
              QStringLiteral(
                  "No se encontraron transacciones para reversar, que fueran realizadas el día de hoy.\r\n"
                  "Verifique el número ingresado, o la fecha de la transacción."));
    EXPECT_FALSE(r.estado.boton.visible);
    EXPECT_FALSE(r.estado.modoReversion);
    EXPECT_EQ(filasDeLaLista(s), 0);

    // A payment of today whose ledger entry is gone is not offered.
    s.reloj.fijar(QDateTime(QDate(2026, 12, 12), QTime(11, 0)));
    s.base.sql(QStringLiteral("delete from CAJA_DIARIA; commit;"));
    r = p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Registro No Disponible"));
    EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Error);
    EXPECT_FALSE(r.estado.boton.visible);
    EXPECT_FALSE(r.estado.modoReversion);
    EXPECT_TRUE(peticiones(s.red, QStringLiteral("ReversarServicio")).isEmpty());
}

// A stored month that is not a number stops the reversal's receipt (the
// journal's display columns refuse the row before a line is printed): the
// reversal is made and booked, and the cashier is told the receipt is missing.
TEST(ReversionServicio, ReciboConMesIlegible) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    PaginaCobro p(s);
    pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    s.base.sql(
        QStringLiteral("update SERVICIOS_REDIXO set MES_COBRO = 'MARZO' where TIPO_TRANSACCION = 'Pago'; "
                       "commit;"));
    puerto.vaciar();
    s.cajero().avisos.clear();
    prepararReversion(p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    const ResultadoCobro r = p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Error de impresión"));
    EXPECT_TRUE(s.cajero().avisos[0].texto.startsWith(QStringLiteral("El comprobante no se pudo imprimir")))
        << s.cajero().avisos[0].texto.toStdString();
    EXPECT_EQ(asientosServicios(s.base).at(0).value("IMPORTE_EFECTIVO"), QStringLiteral("0.00"));
    EXPECT_EQ(filasDiario(s.base, QStringLiteral("Reversion")).size(), 1);
    EXPECT_FALSE(puerto.bytes().contains("TOTAL A PAGAR"));
    EXPECT_FALSE(r.estado.boton.visible); // the reversal is over: the tab is at rest
}

// A refused payment of the same key today does not hide the good one: the
// lookup lists only payments the network accepted and nobody reversed, and
// the chosen one's ledger entry is checked again right before sending.
TEST(ReversionServicio, SoloPagosAceptadosYSinRevertir) {
    SesionDePrueba s;
    PaginaCobro p(s);
    // The second bill of the key is paid elsewhere; this shop's try is refused.
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    ASSERT_EQ(filasDeLaLista(s), 1); // telephony lists the newest
    ASSERT_EQ(pagarEnOtraTienda(s, QStringLiteral("Telefono")), QStringLiteral("00"));
    p.clic();
    p.segundoPaso();
    ASSERT_EQ(filasDiario(s.base, QStringLiteral("Pago")).at(0).value("COD_ERROR"), QStringLiteral("09"));
    // The other bill is paid here.
    const QString referencia = pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    ASSERT_FALSE(referencia.isEmpty());

    ResultadoCobro r =
        p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    EXPECT_EQ(filasDeLaLista(s), 1);
    EXPECT_EQ(s.datos().TFiltraServicios.texto(QStringLiteral("REFERENCIA")), referencia);
    EXPECT_TRUE(r.estado.boton.visible);
    EXPECT_TRUE(r.estado.modoReversion);
    p.clic();
    ASSERT_EQ(p.estado.boton.texto(), QStringLiteral("Revertir"));

    // Its entry goes away before the press: nothing is sent.
    s.base.sql(QStringLiteral("delete from CAJA_DIARIA; commit;"));
    s.cajero().avisos.clear();
    p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Registro No Disponible"));
    EXPECT_TRUE(peticiones(s.red, QStringLiteral("ReversarServicio")).isEmpty());
}

// The network reverses the payment and the answer is lost: the reversal stays
// on record as unknown and the ledger untouched; "Revertir" again sends
// nothing and settles it from the day's list, annulling the entry once. A
// second till settling at the same time finds nothing left to do.
TEST(ReversionServicio, RespuestaPerdidaSeLiquidaUnaVez) {
    SesionDePrueba s;
    PaginaCobro p(s);
    ASSERT_EQ(pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333")), QStringLiteral("700001"));
    const QList<Fila> antes = asientosServicios(s.base);
    s.cajero().avisos.clear();

    s.red.falla(QStringLiteral("cortar"), QStringLiteral("ReversarServicio"), {{"veces", "2"}});
    prepararReversion(p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.segundoPaso();
    ASSERT_FALSE(s.cajero().avisos.empty());
    EXPECT_EQ(s.cajero().avisos.back().titulo, QStringLiteral("Reversión sin confirmar"));
    QList<Fila> rev = filasDiario(s.base, QStringLiteral("Reversion"));
    ASSERT_EQ(rev.size(), 1);
    EXPECT_EQ(rev[0].value("COD_ERROR"), QStringLiteral("<null>"));
    EXPECT_EQ(rev[0].value("REFERENCIA"), QStringLiteral("700001"));
    EXPECT_EQ(asientosServicios(s.base), antes) << "nothing annulled while unknown";
    const int enviadas = peticiones(s.red, QStringLiteral("ReversarServicio")).size();

    s.cajero().avisos.clear();
    s.cajero().responder(QStringLiteral("¿Desea imprimir el comprobante?"), false);
    prepararReversion(p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.segundoPaso();
    EXPECT_EQ(peticiones(s.red, QStringLiteral("ReversarServicio")).size(), enviadas) << "never sent again";
    ASSERT_FALSE(s.cajero().avisos.empty());
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Reversión aplicada"));
    rev = filasDiario(s.base, QStringLiteral("Reversion"));
    ASSERT_EQ(rev.size(), 1);
    EXPECT_EQ(rev[0].value("COD_ERROR"), QStringLiteral("00"));
    EXPECT_EQ(rev[0].value("FECHA_REVERSION"), QStringLiteral("12/12/2026"));
    const QList<Fila> caja = asientosServicios(s.base);
    ASSERT_EQ(caja.size(), 1);
    EXPECT_EQ(caja[0].value("IMPORTE_EFECTIVO"), QStringLiteral("0.00"));
    EXPECT_TRUE(caja[0].value("CONCEPTO").startsWith(QLatin1String("Reversion - ")));

    // Settled: the payment is no longer offered, nothing more is sent or changed.
    const ResultadoCobro otra =
        p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    EXPECT_FALSE(otra.estado.panel.muestraDatos);
    EXPECT_EQ(peticiones(s.red, QStringLiteral("ReversarServicio")).size(), enviadas);
    EXPECT_EQ(asientosServicios(s.base), caja);
}

// An unknown reversal the network never applied (the list still shows the
// payment as applied): marked not applied, the ledger untouched, and the
// payment can then be reversed for real.
TEST(ReversionServicio, DesconocidaNoAplicadaSePuedeRevertir) {
    SesionDePrueba s;
    PaginaCobro p(s);
    ASSERT_EQ(pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333")), QStringLiteral("700001"));
    const QList<Fila> antes = asientosServicios(s.base);
    // What a till that died right after writing its reversal ahead leaves.
    s.base.sql(QStringLiteral(
        "insert into SERVICIOS_REDIXO (COD_SERVICIO, LLAVE, LLAVE_PAGO, MONTO, NOMBRE, REFERENCIA, "
        "TIPO_TRANSACCION, FECHA_TRANSACCION) values ('25', '22223333', '25-22223333-201403', '12500.00', "
        "'MARIA RODRIGUEZ SOTO', '700001', 'Reversion', '2026-12-12'); commit;"));
    s.cajero().avisos.clear();

    prepararReversion(p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.segundoPaso();
    EXPECT_TRUE(peticiones(s.red, QStringLiteral("ReversarServicio")).isEmpty());
    ASSERT_FALSE(s.cajero().avisos.empty());
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Reversión no aplicada"));
    EXPECT_EQ(filasDiario(s.base, QStringLiteral("Reversion")).value(0).value("COD_ERROR"),
              PagosPendientes::kNoAplicado);
    EXPECT_EQ(asientosServicios(s.base), antes);

    prepararReversion(p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.segundoPaso();
    EXPECT_EQ(peticiones(s.red, QStringLiteral("ReversarServicio")).size(), 1);
    EXPECT_EQ(asientosServicios(s.base).value(0).value("IMPORTE_EFECTIVO"), QStringLiteral("0.00"));
}

// The host holds an uncommitted change to the payment's ledger entry: the
// reversal stops at once with the lock conflict, sends nothing and changes
// nothing; once the host lets go it goes through.
TEST(ReversionServicio, AsientoOcupadoNoSeEnvia) {
    SesionDePrueba s;
    PaginaCobro p(s);
    ASSERT_EQ(pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333")), QStringLiteral("700001"));
    const QList<Fila> antes = asientosServicios(s.base);
    {
        SqlPendiente host(s.base,
                          QStringLiteral("update CAJA_DIARIA set TURNO = 2 where CODIGO_MOVIMIENTO = 9;"));
        s.cajero().avisos.clear();
        prepararReversion(p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
        p.segundoPaso();
        ASSERT_EQ(s.cajero().avisos.size(), 1u);
        EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Caja diaria ocupada"));
        EXPECT_TRUE(peticiones(s.red, QStringLiteral("ReversarServicio")).isEmpty());
        EXPECT_TRUE(filasDiario(s.base, QStringLiteral("Reversion")).isEmpty());
    }
    EXPECT_EQ(asientosServicios(s.base), antes);
    prepararReversion(p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.segundoPaso();
    EXPECT_EQ(peticiones(s.red, QStringLiteral("ReversarServicio")).size(), 1);
    EXPECT_EQ(asientosServicios(s.base).value(0).value("IMPORTE_EFECTIVO"), QStringLiteral("0.00"));
}
