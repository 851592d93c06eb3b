// The payment: the request built from the "CnsltPago" row, the "Pago" row,
// the ledger entry, the receipt and the drawer; refusals; errors after the
// request went out, and the guard that never sends the same row twice.
#include "ApoyoCobro.h"
#include "common/Errores.h"
#include "data/TRDatos.h"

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
    EXPECT_EQ(p.estado.boton.texto, QStringLiteral("Pagar"));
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
    EXPECT_EQ(s.cajero().lineas, (QStringList{kHora + QStringLiteral("Conexión exitosa"),
                                              kHora + QStringLiteral("Pago aplicado correctamente")}));
    EXPECT_TRUE(s.cajero().avisos.empty());

    // The second step is over: button back to rest, list empty, entry reset;
    // the services history shows the payment only.
    EXPECT_EQ(r.estado.boton.texto, QStringLiteral("Pagar"));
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
    // Two queries of the same bill; the first row is paid, then the second is
    // no longer pending at the network.
    p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    const QList<Fila> consultas = filasDiario(s.base, QStringLiteral("CnsltPago"));
    ASSERT_EQ(consultas.size(), 2);
    p.clic(filaDeLaLista(s, consultas[0].value("CONSECUTIVO_TRANSACCION")));
    p.segundoPaso();
    ASSERT_EQ(asientosServicios(s.base).size(), 1);

    p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    p.clic(filaDeLaLista(s, consultas[1].value("CONSECUTIVO_TRANSACCION")));
    ASSERT_TRUE(p.estado.boton.habilitado);
    puerto.vaciar();
    const ResultadoCobro r = p.segundoPaso();

    EXPECT_FALSE(r.estado.panel.muestraDatos);
    EXPECT_EQ(r.estado.panel.mensaje, QStringLiteral("El recibo no está pendiente de pago"));
    const QList<Fila> pagos = filasDiario(s.base, QStringLiteral("Pago"));
    ASSERT_EQ(pagos.size(), 2);
    EXPECT_EQ(pagos[1].value("COD_ERROR"), QStringLiteral("09"));
    EXPECT_EQ(asientosServicios(s.base).size(), 1);
    EXPECT_EQ(puerto.bytes(), cajon());
    EXPECT_FALSE(r.estado.boton.visible);
    EXPECT_EQ(filasDeLaLista(s), 0);
    EXPECT_TRUE(r.reiniciarEntrada);
    // Refused: nothing stands in the way of sending that row again.
    EXPECT_TRUE(r.estado.pagosEnviados.isEmpty() ||
                !r.estado.pagosEnviados.contains(consultas[1].value("CONSECUTIVO_TRANSACCION")));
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
// cashier to check. A fresh query tells the truth.
TEST(PagoServicio, NuncaDosVecesElMismoRecibo) {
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
        s.cajero().avisos.clear();
        s.cajero().lineas.clear();
        puerto.vaciar();
        const int pagosAntes = int(filasDiario(s.base, QStringLiteral("Pago")).size());
        const int asientosAntes = int(asientosServicios(s.base).size());

        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QString::fromLatin1(c.llave));
        p.clic();
        if (c.falla) s.red.falla(QString::fromLatin1(c.falla), QStringLiteral("PagarServicio"), c.parametros);
        const ResultadoCobro r = p.segundoPaso();

        ASSERT_EQ(s.cajero().avisos.size(), 2u);
        EXPECT_EQ(s.cajero().avisos[0].texto.left(30), QStringLiteral("Revise su conexión a internet "));
        EXPECT_TRUE(s.cajero().lineas.contains(kErrorConexion));
        EXPECT_EQ(filasDiario(s.base, QStringLiteral("Pago")).size(), pagosAntes);
        EXPECT_EQ(asientosServicios(s.base).size(), asientosAntes);
        EXPECT_TRUE(puerto.bytes().isEmpty()); // no receipt, no drawer: the steps after the error are skipped
        // The tab is left as it was: the list and the enabled button.
        EXPECT_TRUE(r.estado.boton.habilitado);
        EXPECT_EQ(filasDeLaLista(s), 1);
        EXPECT_FALSE(r.reiniciarEntrada);

        s.cajero().avisos.clear();
        const int pings = int(peticiones(s.red, QStringLiteral("Ping")).size());
        p.segundoPaso();
        EXPECT_EQ(pagosEnviados(s.red), 1);
        EXPECT_EQ(peticiones(s.red, QStringLiteral("Ping")).size(), pings);
        ASSERT_EQ(s.cajero().avisos.size(), 1u);
        EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Pago ya enviado"));
        EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("Reconsulta")));

        // The network did take the money: a new query of the bill says so.
        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QString::fromLatin1(c.llave));
        EXPECT_EQ(p.estado.panel.mensaje, QStringLiteral("No hay recibos pendientes"));
    }
}

// Errors once the network took the money: whatever failed, the cashier reads
// that the payment went through and what is missing; nothing is sent again.
TEST(PagoServicio, ErroresTrasElCobro) {
    SesionDePrueba s;
    PaginaCobro p(s);

    // The ledger refuses the entry.
    s.base.sql(QStringLiteral(
        "create exception CAJA_CERRADA 'La caja esta cerrada'; commit;"
        "set term ^; create trigger CAJA_NO for CAJA_DIARIA before insert as begin "
        "exception CAJA_CERRADA; end^ set term ;^ grant usage on exception CAJA_CERRADA to KORVANTE; "
        "commit;"));
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    ResultadoCobro r = p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 2u);
    EXPECT_TRUE(s.cajero().avisos[1].texto.startsWith(QStringLiteral(
        "El pago se realizó en Red Ixó (referencia 700001) y quedó en el historial de servicios, "
        "pero no se registró en caja diaria.")))
        << s.cajero().avisos[1].texto.toStdString();
    EXPECT_TRUE(s.cajero().avisos[1].texto.contains(QStringLiteral("La caja esta cerrada")))
        << s.cajero().avisos[1].texto.toStdString();
    ASSERT_EQ(filasDiario(s.base, QStringLiteral("Pago")).size(), 1);
    EXPECT_TRUE(asientosServicios(s.base).isEmpty());
    s.cajero().avisos.clear();
    p.segundoPaso();
    EXPECT_EQ(s.cajero().avisos.at(0).titulo, QStringLiteral("Pago ya enviado"));
    EXPECT_EQ(pagosEnviados(s.red), 1);

    // The printer is not there: the payment is booked, the receipt can be reprinted.
    s.base.sql(QStringLiteral("drop trigger CAJA_NO; commit;"));
    s.cajero().avisos.clear();
    s.terminal.PuertoTicket = s.base.carpeta() + QStringLiteral("/no-existe/ticket.prn");
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    p.clic();
    r = p.segundoPaso();
    ASSERT_EQ(s.cajero().avisos.size(), 2u);
    EXPECT_TRUE(s.cajero().avisos[1].texto.startsWith(
        QStringLiteral("El pago se realizó y quedó registrado en caja diaria, pero el comprobante no se pudo "
                       "imprimir")));
    EXPECT_EQ(asientosServicios(s.base).size(), 1);
}

// A stored key type that is not a number stops the payment before anything
// goes out; the error goes to the general error report.
TEST(PagoServicio, TipoDeLlaveGuardadoNoNumerico) {
    SesionDePrueba s;
    PaginaCobro p(s);
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    s.base.sql(
        QStringLiteral("update SERVICIOS_REDIXO set TIPO_LLAVE = 'T' where TIPO_TRANSACCION = 'CnsltPago'; "
                       "commit;"));
    s.datos().TFiltraServicios.reabrir();
    EXPECT_THROW(p.segundoPaso(), ErrorConversion);
    EXPECT_EQ(pagosEnviados(s.red), 0);
    EXPECT_TRUE(filasDiario(s.base, QStringLiteral("Pago")).isEmpty());
}
