// Re-query of the key's newest payment, of any day: the request, the panel,
// the "Reconsulta" row of each variant; no money moves.
#include "ApoyoCobro.h"
#include "data/TRDatos.h"

namespace {
// A payment journaled on an earlier day, as the network knows it (the demo
// network's payments made before start).
void pagoAnterior(const BaseDePrueba& base, const char* servicio, const char* tipoLlave, const char* llave,
                  const char* llavePago, const char* referencia, const char* nombre, const char* fecha) {
    // QString::arg fills %1 to %7 in argument order, so %5 is the reference and %6 the name,
    // although %6 comes first in the text; every row is an accepted "Pago" (COD_ERROR 00) of
    // 9800.00 for period 201402.
    base.sql(QStringLiteral(
                 "insert into SERVICIOS_REDIXO (COD_SERVICIO, TIPO_LLAVE, LLAVE, COD_ERROR, LLAVE_PAGO, "
                 "NOMBRE, MONTO, PERIODO, REFERENCIA, FECHA_TRANSACCION, TIPO_TRANSACCION) values ('%1', "
                 "'%2', '%3', '00', '%4', '%6', '9800.00', '201402', '%5', '%7', 'Pago'); commit;")
                 .arg(QLatin1StringView(servicio), QLatin1StringView(tipoLlave), QLatin1StringView(llave),
                      QLatin1StringView(llavePago), QLatin1StringView(referencia), QLatin1StringView(nombre),
                      QLatin1StringView(fecha)));
}
} // namespace

TEST(ReconsultaServicio, TelefoniaDeUnPagoAnterior) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    s.terminal.abreCajon = true; // a re-query never opens it
    PaginaCobro p(s);
    // Two payments of the same key on different days; the one dated 2026-11-30 with reference
    // 600001 must be the one found, and the older 599999 must not be.
    pagoAnterior(s.base, "25", "7", "22220000", "25-22220000-201401", "599999", "CARLOS VIEJO", "2026-11-02");
    pagoAnterior(s.base, "25", "7", "22220000", "25-22220000-201402", "600001", "CARLOS MORA", "2026-11-30");

    // Set beforehand so the test can check that a re-query clears reversal mode rather than
    // inheriting it.
    p.estado.modoReversion = true;
    p.procesar(PedidoCobro::Reconsulta, PedidoCobro::TelefoniaICE, QStringLiteral("22220000"));
    EXPECT_FALSE(p.estado.modoReversion);
    EXPECT_TRUE(p.estado.boton.visible);
    EXPECT_EQ(filasDeLaLista(s), 1); // the newest only
    EXPECT_EQ(p.estado.panel.aNombreDe, QStringLiteral("CARLOS MORA"));
    EXPECT_EQ(p.estado.panel.monto, QStringLiteral("¢9,800.00"));
    p.clic();
    EXPECT_EQ(p.estado.boton.texto(), QStringLiteral("Reconsultar"));
    EXPECT_TRUE(p.estado.boton.habilitado);
    const ResultadoCobro r = p.segundoPaso();

    // Only the latest ReconsultaServicio request is checked; its reference is the newer payment's,
    // which shows the lookup picked by date.
    const QJsonValue pet = peticiones(s.red, QStringLiteral("ReconsultaServicio")).last();
    EXPECT_EQ(campoPeticion(pet, QStringLiteral("Servicio")), QStringLiteral("25"));
    EXPECT_EQ(campoPeticion(pet, QStringLiteral("Referencia")), QStringLiteral("600001"));

    const PanelCliente& panel = r.estado.panel;
    EXPECT_EQ(panel.aNombreDe, QStringLiteral("CARLOS MORA"));
    EXPECT_EQ(panel.telDoc, QStringLiteral("22220000"));
    EXPECT_EQ(panel.periodo, QStringLiteral("201402")); // shown as received, stored as MM/YYYY
    EXPECT_EQ(panel.monto, QStringLiteral("¢9800.00"));
    EXPECT_EQ(panel.estado, QStringLiteral("Consulta exitosa"));
    EXPECT_TRUE(panel.estadoVisible);

    // The journal gets a new "Reconsulta" row dated the session's day, 2026-12-12, not the
    // payment's day; the other columns are the demo answer's values merged over
    // kCargosTelefonoDemo.
    const QList<Fila> f = filasDiario(s.base, QStringLiteral("Reconsulta"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(mismaFila(f[0], esperada(f[0], kCargosTelefonoDemo,
                                         {{"COD_SERVICIO", "25"},
                                          {"TIPO_LLAVE", "7"},
                                          {"LLAVE", "22220000"},
                                          {"COD_ERROR", "00"},
                                          {"ERROR_DESCRIPCION", "Consulta exitosa"},
                                          {"NOMBRE", "CARLOS MORA"},
                                          {"MONEDA", "CRC"},
                                          {"COMISION", "150.00"},
                                          {"MONTO", "9800.00"},
                                          {"REFERENCIA", "600001"},
                                          {"NUMERO", "22220000"},
                                          {"PERIODO", "02/2014"},
                                          {"FECHA_VENCIMIENTO", "20140225"},
                                          {"MES_COBRO", "201402"},
                                          {"NUMERO_RECIBO", "88009999"},
                                          {"CONFIRMACION", "C88009"},
                                          {"NUMERO_RED", "22220000"},
                                          {"CEDULA", "105550444"},
                                          {"FECHA_TRANSACCION", "2026-12-12"},
                                          {"TIPO_TRANSACCION", "Reconsulta"}})));
    // A re-query books nothing: there is still no ledger entry, unlike a payment or a reversal.
    EXPECT_TRUE(asientosServicios(s.base).isEmpty());
    EXPECT_TRUE(puerto.bytes().isEmpty()); // no receipt, no drawer
    EXPECT_FALSE(r.estado.boton.visible);
    // After the second step the list is emptied and the entry is reset for the next key.
    EXPECT_EQ(filasDeLaLista(s), 0);
    EXPECT_TRUE(r.reiniciarEntrada);
}

TEST(ReconsultaServicio, Electricidad) {
    SesionDePrueba s;
    PaginaCobro p(s);
    pagoAnterior(s.base, "27", "5", "7654321", "27-7654321-201402", "600002", "ANA CASTRO", "2026-11-30");
    // The key type is passed explicitly here; telephony above relies on the default.
    p.procesar(PedidoCobro::Reconsulta, PedidoCobro::Electricidad, QStringLiteral("7654321"), 2);
    p.clic();
    const ResultadoCobro r = p.segundoPaso();
    EXPECT_EQ(r.estado.panel.periodo, QStringLiteral("02/2014")); // shown as MM/YYYY, stored as received

    // The electricity row keeps PERIODO as received (201402) and adds the variant's own columns;
    // MONTO is 15200.00 from the network's answer, not the 9800.00 inserted by pagoAnterior, so
    // the row reflects the answer rather than the stored payment.
    const QList<Fila> f = filasDiario(s.base, QStringLiteral("Reconsulta"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(mismaFila(f[0], esperada(f[0], kLecturasElectricidadDemo,
                                         {{"COD_SERVICIO", "27"},
                                          {"TIPO_LLAVE", "5"},
                                          {"LLAVE", "7654321"},
                                          {"COD_ERROR", "00"},
                                          {"ERROR_DESCRIPCION", "Consulta exitosa"},
                                          {"NOMBRE", "ANA CASTRO"},
                                          {"MONEDA", "CRC"},
                                          {"COMISION", "200.00"},
                                          {"MONTO", "15200.00"},
                                          {"REFERENCIA", "600002"},
                                          {"LLAVE_PAGO", "27-7654321-201402"},
                                          {"PERIODO", "201402"},
                                          {"FECHA_VENCIMIENTO", "20/02/2014"},
                                          {"NUMERO_RECIBO", "55002001"},
                                          {"CONFIRMACION", "E55002"},
                                          {"TRAMITE", "T-2014-0212"},
                                          {"VALOR_SERVICIO", "15200.00"},
                                          {"NISE", "7654321"},
                                          {"CLIENTE_REDIXO", "778899"},
                                          {"FACTURA", "10987654321"},
                                          {"MONTO_FACTURADO", "15200.00"},
                                          {"FECHA_TRANSACCION", "2026-12-12"},
                                          {"TIPO_TRANSACCION", "Reconsulta"}})));
}

TEST(ReconsultaServicio, SinPagoYReferenciaDesconocida) {
    SesionDePrueba s;
    PaginaCobro p(s);
    // A key with no stored payment stops at the first step with a message and no data; nothing is
    // sent.
    ResultadoCobro r =
        p.procesar(PedidoCobro::Reconsulta, PedidoCobro::TelefoniaICE, QStringLiteral("22229999"));
    EXPECT_FALSE(r.estado.panel.muestraDatos);
    EXPECT_EQ(r.estado.panel.mensaje,
              QStringLiteral("No se encontraron pagos realizados con la llave ingresada.\r\n"
                             "Verifique el número ingresado."));
    EXPECT_TRUE(r.estado.boton.visible); // shown, but no row can enable it
    EXPECT_FALSE(r.estado.boton.habilitado);
    EXPECT_EQ(filasDeLaLista(s), 0);

    // Now the key has a payment, but the demo network does not know reference 555, so the first
    // step succeeds and the second step gets a refusal.
    pagoAnterior(s.base, "25", "7", "22229999", "25-22229999-201402", "555", "NADIE", "2026-11-30");
    p.procesar(PedidoCobro::Reconsulta, PedidoCobro::TelefoniaICE, QStringLiteral("22229999"));
    p.clic();
    r = p.segundoPaso();
    EXPECT_EQ(r.estado.panel.mensaje, QStringLiteral("Referencia no encontrada"));
    const QList<Fila> f = filasDiario(s.base, QStringLiteral("Reconsulta"));
    ASSERT_EQ(f.size(), 1);
    // The refusal is still journaled, with the network's code 15, and the tab closes as after a
    // success.
    EXPECT_EQ(f[0].value("COD_ERROR"), QStringLiteral("15"));
    EXPECT_FALSE(r.estado.boton.visible);
}

// An error once the request went out, in a reversal or a re-query: the two
// dialogs and the log line, nothing booked, the tab left as it was for the
// cashier to see. The reversal may have been applied: it stays on record as
// unknown (its row written ahead) and the cashier is told so.
TEST(SegundoPaso, ErrorTrasEnviarRevertirOReconsultar) {
    SesionDePrueba s;
    PaginaCobro p(s);
    // A same-day payment gives the reversal lookup something to offer and leaves one ledger entry
    // to compare against later.
    pagar(s, p, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    const QList<Fila> caja = asientosServicios(s.base);
    const struct {
        const char* caso;
        int operacion;
        const char* peticion;
        const char* boton;
        // Expected notices per case: the reversal has one more than the re-query, the extra one
        // telling the cashier its outcome is unknown.
        size_t avisos;
        // "<null>" in both cases: the reversal's row is written before sending and stays without a
        // code after the cut; the re-query, run second, must not change it.
        const char* reversiones; // COD_ERROR of the journal's "Reversion" rows
    } casos[] = {{"reversión", PedidoCobro::Reversion, "ReversarServicio", "Revertir", 3, "<null>"},
                 {"reconsulta", PedidoCobro::Reconsulta, "ReconsultaServicio", "Reconsultar", 2, "<null>"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Cleared each pass so the notice count belongs to the current case only.
        s.cajero().avisos.clear();
        p.procesar(c.operacion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
        p.clic();
        ASSERT_EQ(p.estado.boton.texto(), QString::fromLatin1(c.boton));
        // The cut is armed only for this case's request name, after the click, so the first step
        // and the lookup still work.
        s.red.falla(QStringLiteral("cortar"), QString::fromLatin1(c.peticion));
        const ResultadoCobro r = p.segundoPaso();
        ASSERT_EQ(s.cajero().avisos.size(), c.avisos);
        EXPECT_TRUE(s.cajero().lineas.contains(
            QStringLiteral("12/12/26 10:30:00 - Error de conexión, no se puede continuar con la operación")));
        // Exactly one request went out: the failure is not retried within the step.
        EXPECT_EQ(peticiones(s.red, QString::fromLatin1(c.peticion)).size(), 1);
        const QList<Fila> rev = filasDiario(s.base, QStringLiteral("Reversion"));
        ASSERT_EQ(rev.size(), 1); // the re-query leaves the reversal's as it was
        EXPECT_EQ(rev[0].value("COD_ERROR"), QLatin1String(c.reversiones));
        EXPECT_TRUE(filasDiario(s.base, QStringLiteral("Reconsulta")).isEmpty());
        EXPECT_TRUE(mismaFila(asientosServicios(s.base).value(0), caja.value(0)));
        // The tab stays as it was, with the button enabled, the row still listed and the entry not
        // reset, so the cashier can see what failed.
        EXPECT_TRUE(r.estado.boton.habilitado);
        EXPECT_EQ(filasDeLaLista(s), 1);
        EXPECT_FALSE(r.reiniciarEntrada);
    }
}

// A stored amount that is not a number, met by a lookup: told as a click on
// that row would tell it; nothing offered, and the step ends as any other.
TEST(SegundoPaso, MontoIlegibleEnLaBusqueda) {
    SesionDePrueba s;
    PaginaCobro p(s);
    // Only a few columns are filled; MONTO '12a' cannot be read as a number.
    s.base.sql(
        QStringLiteral("insert into SERVICIOS_REDIXO (COD_SERVICIO, LLAVE, NOMBRE, MONTO, COD_ERROR, "
                       "REFERENCIA, FECHA_TRANSACCION, TIPO_TRANSACCION) values ('25', '22221111', 'X', "
                       "'12a', '00', '7', '2026-12-12', 'Pago'); commit;"));
    const ResultadoCobro r =
        p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22221111"));
    // The first notice is the one a click on that row would raise; the second quotes the bad value
    // so the cashier can see it.
    ASSERT_EQ(s.cajero().avisos.size(), 2u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Recibo no encontrado"));
    EXPECT_TRUE(s.cajero().avisos[1].texto.contains(QStringLiteral("12a")));
    EXPECT_FALSE(r.estado.boton.visible);
    EXPECT_FALSE(r.estado.modoReversion); // the ledger is not even asked
    EXPECT_TRUE(r.reiniciarEntrada);
    // The session records no services operation for this step.
    EXPECT_FALSE(s.sesion->respuestas().marcaOperacionServicios());
}
