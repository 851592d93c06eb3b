// The payment: the request built from the "CnsltPago" row, the "Pago" row,
// the ledger entry, the receipt and the drawer; refusals; errors after the
// request went out, and the guard that never sends the same row twice.
#include "ApoyoCobro.h"
#include "common/Errores.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

namespace {
const QString kHora = QStringLiteral("12/12/26 10:30:00 - ");
const QString kErrorConexion =
    kHora + QStringLiteral("Error de conexión, no se puede continuar con la operación");

int pagosEnviados(const SimuladorRed& red) {
    return int(peticiones(red, QStringLiteral("PagarServicio")).size());
}
} // namespace

TEST(PagoServicio, TelefoniaDeComienzoAFin) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    s.terminal.abreCajon = true;
    PaginaCobro p(s);

    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    EXPECT_TRUE(p.estado.boton.visible);
    EXPECT_FALSE(p.estado.boton.habilitado); // until a row is clicked
    p.clic();
    EXPECT_EQ(p.estado.boton.texto(), QStringLiteral("Pagar"));
    EXPECT_TRUE(p.estado.boton.habilitado);
    const QString consulta = s.datos().TFiltraServicios.texto(QStringLiteral("CONSECUTIVO_TRANSACCION"));
    s.cajero().lineas.clear();

    const ResultadoCobro r = p.segundoPaso();

    const QJsonArray enviados = peticiones(s.red, QStringLiteral("PagarServicio"));
    ASSERT_EQ(enviados.size(), 1);
    const struct {
        const char* campo;
        QString valor;
    } peticion[] = {
        {"Servicio", QStringLiteral("25")},
        {"TipoLlave", QStringLiteral("Telefono")},
        {"Llave", QStringLiteral("22223333")},
        {"Identificador", QString()},
        {"LlavePago", QStringLiteral("25-22223333-201403")},
        {"TotalPago", QStringLiteral("12500.00")},
        {"Referencia", consulta}, // the query row's journal number
    };
    for (const auto& c : peticion) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(campoPeticion(enviados[0], QLatin1StringView(c.campo)), c.valor);
    }

    const QList<Fila> pagos = filasDiario(s.base, QStringLiteral("Pago"));
    ASSERT_EQ(pagos.size(), 1);
    EXPECT_TRUE(mismaFila(pagos[0], esperada(pagos[0], kPagoTelefonoDemo,
                                             {{"COD_ERROR", "00"},
                                              {"ERROR_DESCRIPCION", "Pago aplicado correctamente"},
                                              {"NUMERO_RED", "22223333"},
                                              {"CEDULA", "102340567"},
                                              {"FECHA_TRANSACCION", "2026-12-12"},
                                              {"TIPO_TRANSACCION", "Pago"}})));

    const QList<Fila> caja = asientosServicios(s.base);
    ASSERT_EQ(caja.size(), 1);
    EXPECT_EQ(caja[0].value("IMPORTE_EFECTIVO"), QStringLiteral("12500.00"));
    EXPECT_EQ(caja[0].value("COMPROBANTE"), QStringLiteral("000000700001"));
    EXPECT_EQ(caja[0].value("CONCEPTO"),
              QStringLiteral("Servicio Publico Red Ixo, Telefonia: 22223333, Referencia: 000000700001"));
    EXPECT_EQ(caja[0].value("USUARIO"), QStringLiteral("ana"));
    EXPECT_EQ(caja[0].value("NOMBRE_VENDEDOR"), QStringLiteral("Ana Muñoz"));

    // The receipt, then the drawer: two jobs, in that order.
    EXPECT_EQ(puerto.bytes(), golden("billpay/telefono_pago_demo.bin") + cajon());

    const PanelCliente& panel = r.estado.panel;
    EXPECT_TRUE(panel.muestraDatos);
    EXPECT_EQ(panel.aNombreDe, QStringLiteral("MARIA RODRIGUEZ SOTO"));
    EXPECT_EQ(panel.telDoc, QStringLiteral("22223333"));
    EXPECT_EQ(panel.periodo, QStringLiteral("03/2014")); // the list row's
    EXPECT_EQ(panel.monto, QStringLiteral("¢12500.00")); // as the network sent it
    EXPECT_EQ(panel.estado, QStringLiteral("Pago aplicado correctamente"));
    EXPECT_TRUE(panel.estadoVisible);
    // The confirmation does not fit its column: the log keeps it whole.
    EXPECT_EQ(s.cajero().lineas,
              (QStringList{kHora + QStringLiteral("Conexión exitosa"),
                           kHora + QStringLiteral("Pago aplicado correctamente"),
                           kHora + QStringLiteral("Guardado recortado, completo: CONFIRMACION: C88001234")}));
    EXPECT_TRUE(s.cajero().avisos.empty());

    // The second step is over: button back to rest, list empty, entry reset;
    // the services history shows the payment only.
    EXPECT_EQ(r.estado.boton.texto(), QStringLiteral("Pagar"));
    EXPECT_FALSE(r.estado.boton.visible);
    EXPECT_FALSE(r.estado.boton.habilitado);
    EXPECT_TRUE(r.reiniciarEntrada);
    EXPECT_EQ(filasDeLaLista(s), 0);
    EXPECT_EQ(s.datos().TServicios.texto(QStringLiteral("TIPO_TRANSACCION")), QStringLiteral("Pago"));
    EXPECT_FALSE(s.sesion->respuestas().marcaOperacionServicios());
}

// A bill found by its invoice number is paid and printed as electricity.
TEST(PagoServicio, ElectricidadPorFactura) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    PaginaCobro p(s);
    EXPECT_EQ(pagar(s, p, PedidoCobro::Electricidad, QStringLiteral("12345678901"), 0),
              QStringLiteral("700001"));
    EXPECT_EQ(
        campoPeticion(peticiones(s.red, QStringLiteral("PagarServicio")).last(), QStringLiteral("TipoLlave")),
        QStringLiteral("Factura"));

    const QList<Fila> pagos = filasDiario(s.base, QStringLiteral("Pago"));
    ASSERT_EQ(pagos.size(), 1);
    EXPECT_TRUE(mismaFila(pagos[0], esperada(pagos[0], kPagoElectricidadDemo,
                                             {{"COD_ERROR", "00"},
                                              {"ERROR_DESCRIPCION", "Pago aplicado correctamente"},
                                              {"FECHA_TRANSACCION", "2026-12-12"},
                                              {"TIPO_TRANSACCION", "Pago"}})));
    const QList<Fila> caja = asientosServicios(s.base);
    ASSERT_EQ(caja.size(), 1);
    EXPECT_EQ(caja[0].value("IMPORTE_EFECTIVO"), QStringLiteral("23415.75"));
    EXPECT_EQ(
        caja[0].value("CONCEPTO"),
        QStringLiteral("Servicio Publico Red Ixo, Electricidad: 12345678901, Referencia: 000000700001"));
    EXPECT_EQ(puerto.bytes(), golden("billpay/electricidad_pago_demo.bin")); // drawer box not ticked
}

// A payment the network refuses: its row, no ledger entry, no receipt, the
// drawer all the same, and the tab back at rest.
TEST(PagoServicio, RechazadaAbreCajonYNoAsienta) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    s.terminal.abreCajon = true;
    PaginaCobro p(s);
    // The bill is paid elsewhere (another shop) between the query and the
    // payment: the network no longer has it pending.
    p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    p.clic();
    ASSERT_TRUE(p.estado.boton.habilitado);
    ASSERT_EQ(pagarEnOtraTienda(s, QStringLiteral("NISE")), QStringLiteral("00"));
    puerto.vaciar();
    const ResultadoCobro r = p.segundoPaso();

    EXPECT_FALSE(r.estado.panel.muestraDatos);
    EXPECT_EQ(r.estado.panel.mensaje, QStringLiteral("El recibo no está pendiente de pago"));
    const QList<Fila> pagos = filasDiario(s.base, QStringLiteral("Pago"));
    ASSERT_EQ(pagos.size(), 1);
    EXPECT_EQ(pagos[0].value("COD_ERROR"), QStringLiteral("09"));
    EXPECT_EQ(asientosServicios(s.base).size(), 0);
    EXPECT_EQ(puerto.bytes(), cajon());
    EXPECT_FALSE(r.estado.boton.visible);
    EXPECT_EQ(filasDeLaLista(s), 0);
    EXPECT_TRUE(r.reiniciarEntrada);
}

TEST(PagoServicio, SinCajaNoSeEnviaNada) {
    SesionDePrueba s;
    PaginaCobro p(s);
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    s.red.borrarLog();
    s.terminal.UsuarioLogueado.clear();
    const ResultadoCobro r = p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Caja Diaria"));
    EXPECT_TRUE(s.red.peticiones().isEmpty()); // not even the probe
    EXPECT_TRUE(r.estado.boton.habilitado);
    EXPECT_EQ(filasDeLaLista(s), 1);
}

// Once PagarServicio may have reached the network without a readable answer,
// the network may hold the money: pressing again sends nothing and tells the
// No readable answer after PagarServicio went out: the attempt written ahead
// stays on record as an unknown outcome; no ledger entry, no receipt, and the
// bill is never sent again, from this row or from a new query of it. The
// re-query of the key settles it from the network's list of the day's
// payments: booked once, with the network's reference.
TEST(PagoServicio, SinRespuestaQuedaAnotadoYSeLiquida) {
    SesionDePrueba s;
    PuertoGrabado puerto(s.terminal);
    s.terminal.abreCajon = true;
    PaginaCobro p(s);
    const struct {
        const char* caso;
        const char* llave;
        const char* falla; // on PagarServicio; nullptr: the demo network's own (an HTTP 500 fault)
        QMap<QString, QString> parametros;
    } casos[] = {
        {"conexión cortada tras el pago", "22223333", "cortar", {}},
        {"respuesta a medias", "22223333", "xml-malo", {}},
        {"código ilegible", "22223333", "no-numerico", {{"elementos", "ErrorCodigo"}}},
        {"falla del servidor tras cobrar", "22227777", nullptr, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        s.red.reiniciar();
        s.base.sql(QStringLiteral("delete from SERVICIOS_REDIXO; delete from CAJA_DIARIA; commit;"));
        s.cajero().avisos.clear();
        s.cajero().lineas.clear();
        puerto.vaciar();
        const QString llave = QString::fromLatin1(c.llave);

        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, llave);
        p.clic();
        const QString llavePago = s.datos().TFiltraServicios.texto(QStringLiteral("LLAVE_PAGO"));
        const QString monto = s.datos().TFiltraServicios.texto(QStringLiteral("MONTO"));
        if (c.falla) s.red.falla(QString::fromLatin1(c.falla), QStringLiteral("PagarServicio"), c.parametros);
        const ResultadoCobro r = p.segundoPaso();

        ASSERT_EQ(s.cajero().avisos.size(), 3u);
        EXPECT_EQ(s.cajero().avisos[0].texto.left(30), QStringLiteral("Revise su conexión a internet "));
        EXPECT_EQ(s.cajero().avisos[2].titulo, QStringLiteral("Pago sin confirmar"));
        EXPECT_TRUE(s.cajero().avisos[2].texto.contains(QStringLiteral("\"Reconsultar\"")));
        QList<Fila> pagos = filasDiario(s.base, QStringLiteral("Pago"));
        ASSERT_EQ(pagos.size(), 1);
        EXPECT_EQ(pagos[0].value("COD_ERROR"), QStringLiteral("<null>"));
        EXPECT_EQ(pagos[0].value("LLAVE_PAGO"), llavePago);
        EXPECT_EQ(pagos[0].value("MONTO"), monto);
        EXPECT_EQ(pagos[0].value("LLAVE"), llave);
        EXPECT_TRUE(pagos[0]
                        .value("ERROR_DESCRIPCION")
                        .startsWith(QStringLiteral("Resultado desconocido: enviado a Red Ixó el 12/12/2026 "
                                                   "10:30:00 por ana con la referencia ")));
        EXPECT_TRUE(asientosServicios(s.base).isEmpty());
        EXPECT_TRUE(puerto.bytes().isEmpty());
        EXPECT_TRUE(r.estado.boton.habilitado);
        EXPECT_EQ(pagosEnviados(s.red), 1);

        // Neither the same row, nor a new query's row of the same bill, goes out.
        s.cajero().avisos.clear();
        p.segundoPaso();
        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, llave);
        if (filasDeLaLista(s) > 0) {
            p.clic();
            p.segundoPaso();
        }
        EXPECT_EQ(pagosEnviados(s.red), 1);
        ASSERT_FALSE(s.cajero().avisos.empty());
        EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Pago ya enviado"));
        EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("\"Reconsulta\" de la llave")));

        // Settled: the key's re-query lists the unknown payment first.
        s.cajero().avisos.clear();
        p.procesar(PedidoCobro::Reconsulta, PedidoCobro::TelefoniaICE, llave);
        p.clic();
        ASSERT_EQ(p.estado.boton.texto(), QStringLiteral("Reconsultar"));
        ASSERT_TRUE(p.estado.boton.habilitado);
        s.cajero().responder(QStringLiteral("¿Desea imprimir el comprobante?"), true);
        p.segundoPaso();
        EXPECT_EQ(peticiones(s.red, QStringLiteral("TransaccionesServicio")).size(), 1);
        pagos = filasDiario(s.base, QStringLiteral("Pago"));
        ASSERT_EQ(pagos.size(), 1);
        EXPECT_EQ(pagos[0].value("COD_ERROR"), QStringLiteral("00"));
        EXPECT_EQ(pagos[0].value("REFERENCIA"), QStringLiteral("700001"));
        const QList<Fila> caja = asientosServicios(s.base);
        ASSERT_EQ(caja.size(), 1);
        EXPECT_EQ(caja[0].value("COMPROBANTE"), QStringLiteral("000000700001"));
        EXPECT_EQ(caja[0].value("IMPORTE_EFECTIVO"), monto);
        EXPECT_FALSE(puerto.bytes().isEmpty());
        EXPECT_TRUE(s.cajero().avisos.empty());

        // Settled once: a new re-query of the key asks the network by reference
        // and books nothing.
        p.procesar(PedidoCobro::Reconsulta, PedidoCobro::TelefoniaICE, llave);
        p.clic();
        p.segundoPaso();
        EXPECT_EQ(asientosServicios(s.base).size(), 1);
        EXPECT_EQ(pagosEnviados(s.red), 1);
    }
}

// An attempt the network never received: not in its list and the bill still
// pending. Marked not applied, nothing booked, and the bill may be paid.
TEST(PagoServicio, DesconocidoNoAplicadoSePuedePagar) {
    SesionDePrueba s;
    PaginaCobro p(s);
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    // As a till that died right after writing its attempt would leave it.
    s.base.sql(QStringLiteral(
        "insert into SERVICIOS_REDIXO (COD_SERVICIO, TIPO_LLAVE, LLAVE, LLAVE_PAGO, MONTO, NOMBRE, "
        "ERROR_DESCRIPCION, FECHA_TRANSACCION, TIPO_TRANSACCION) values ('25', '7', '22223333', "
        "'25-22223333-201403', '12500.00', 'MARIA RODRIGUEZ SOTO', 'Resultado desconocido', '2026-12-12', "
        "'Pago'); commit;"));
    p.segundoPaso();
    EXPECT_EQ(pagosEnviados(s.red), 0);
    EXPECT_EQ(s.cajero().avisos.at(0).titulo, QStringLiteral("Pago ya enviado"));

    s.cajero().avisos.clear();
    p.procesar(PedidoCobro::Reconsulta, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Pago no aplicado"));
    const QList<Fila> pagos = filasDiario(s.base, QStringLiteral("Pago"));
    ASSERT_EQ(pagos.size(), 1);
    EXPECT_EQ(pagos[0].value("COD_ERROR"), QStringLiteral("-1"));
    EXPECT_TRUE(asientosServicios(s.base).isEmpty());

    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    p.segundoPaso();
    EXPECT_EQ(pagosEnviados(s.red), 1);
    EXPECT_EQ(asientosServicios(s.base).size(), 1);
}

// Once the network answered "paid", whatever fails after is told as such and
// the cash is still booked; nothing is sent again.
TEST(PagoServicio, ErroresTrasElCobro) {
    SesionDePrueba s;
    PaginaCobro p(s);

    // The ledger refuses the entry: the cashier books it by hand.
    s.base.sql(QStringLiteral(
        "create exception CAJA_CERRADA 'La caja esta cerrada'; commit;"
        "set term ^; create trigger CAJA_NO for CAJA_DIARIA before insert as begin "
        "exception CAJA_CERRADA; end^ set term ;^ grant usage on exception CAJA_CERRADA to KORVANTE; "
        "commit;"));
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    const QString texto = s.cajero().avisos[0].texto;
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Operación aplicada con errores"));
    EXPECT_TRUE(texto.startsWith(QStringLiteral(
        "El pago del recibo 25-22223333-201403 (referencia 700001, ¢12,500.00) se aplicó en Red Ixó.")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("La caja esta cerrada"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cobre ¢12,500.00. Caja diaria no lo registró")))
        << texto.toStdString();
    ASSERT_EQ(filasDiario(s.base, QStringLiteral("Pago")).size(), 1);
    EXPECT_EQ(filasDiario(s.base, QStringLiteral("Pago"))[0].value("COD_ERROR"), QStringLiteral("00"));
    EXPECT_TRUE(asientosServicios(s.base).isEmpty());
    s.base.sql(QStringLiteral("drop trigger CAJA_NO; commit;"));

    // The journal refuses to complete the row: the cash entry is still booked.
    s.cajero().avisos.clear();
    s.base.sql(
        QStringLiteral("create exception DIARIO_LLENO 'El historial no acepta cambios'; commit;"
                       "set term ^; create trigger DIARIO_NO for SERVICIOS_REDIXO before update as begin "
                       "if (new.COD_ERROR = '00') then exception DIARIO_LLENO; end^ set term ;^ "
                       "grant usage on exception DIARIO_LLENO to KORVANTE; commit;"));
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    p.clic();
    p.segundoPaso();
    // (The receipt, printed from a row that could not be completed, fails too.)
    ASSERT_FALSE(s.cajero().avisos.empty());
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("No se pudo guardar en el historial")));
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("El historial no acepta cambios")));
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("quedó registrado en caja diaria")));
    EXPECT_EQ(asientosServicios(s.base).size(), 1);
    s.base.sql(QStringLiteral("drop trigger DIARIO_NO; commit;"));
    // On record as unknown: its settlement finds the entry already there.
    s.cajero().avisos.clear();
    p.procesar(PedidoCobro::Reconsulta, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    p.clic();
    s.cajero().responder(QStringLiteral("¿Desea imprimir el comprobante?"), false);
    p.segundoPaso();
    EXPECT_TRUE(s.cajero().avisos.empty());
    EXPECT_EQ(filasDiario(s.base, QStringLiteral("Pago")).last().value("COD_ERROR"), QStringLiteral("00"));
    EXPECT_EQ(asientosServicios(s.base).size(), 1);
    EXPECT_EQ(pagosEnviados(s.red), 2);

    // The printer is not there: the payment is booked, the receipt can be reprinted.
    s.cajero().avisos.clear();
    s.terminal.PuertoTicket = s.base.carpeta() + QStringLiteral("/no-existe/ticket.prn");
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    p.clic();
    p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Error de impresión"));
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("Historial de Servicios")));
    EXPECT_EQ(asientosServicios(s.base).size(), 2);
}

// The amount must reach the ledger exactly as the network is asked for it:
// one that the money column cannot hold is refused before anything goes out.
TEST(PagoServicio, MontoQueLaCajaNoGuardaNoSeEnvia) {
    SesionDePrueba s;
    PaginaCobro p(s);
    for (const char* monto : {"12500.005", "1e3", "12,500.00.1", ""}) {
        SCOPED_TRACE(monto);
        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
        s.base.sql(QStringLiteral("update SERVICIOS_REDIXO set MONTO = '%1' where TIPO_TRANSACCION = "
                                  "'CnsltPago'; commit;")
                       .arg(QLatin1StringView(monto)));
        s.datos().TFiltraServicios.reabrir();
        s.cajero().avisos.clear();
        // As a click would leave it (a click on this amount is refused first).
        p.estado.recibo = Recibo::deLaLista(s.datos().TFiltraServicios, 0);
        p.estado.boton.habilitado = true;
        p.segundoPaso();
        ASSERT_FALSE(s.cajero().avisos.empty());
        EXPECT_EQ(s.cajero().avisos.back().titulo, QStringLiteral("Monto no válido"));
    }
    EXPECT_EQ(pagosEnviados(s.red), 0);
    EXPECT_TRUE(filasDiario(s.base, QStringLiteral("Pago")).isEmpty());
}

// A stored key type that is not a number stops the payment before anything
// goes out; the error goes to the general error report.
TEST(PagoServicio, TipoDeLlaveGuardadoNoNumerico) {
    SesionDePrueba s;
    PaginaCobro p(s);
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    s.base.sql(
        QStringLiteral("update SERVICIOS_REDIXO set TIPO_LLAVE = 'T' where TIPO_TRANSACCION = 'CnsltPago'; "
                       "commit;"));
    s.datos().TFiltraServicios.reabrir();
    p.clic();
    EXPECT_THROW(p.segundoPaso(), ErrorConversion);
    EXPECT_EQ(pagosEnviados(s.red), 0);
    EXPECT_TRUE(filasDiario(s.base, QStringLiteral("Pago")).isEmpty());
}
