// "Procesar" of "Consulta" and "Pago": the key checks, the bill query against
// the simulator, the customer panel, the journal row and the receipt list.
#include "ApoyoCobro.h"
#include "billpay/FormatosCobro.h"
#include "common/Errores.h"
#include "data/TRDatos.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Prefix of each cashier log line under the session's fixed clock; log expectations are built by
// appending the message to it.
const QString kHora = QStringLiteral("12/12/26 10:30:00 - ");
// Twenty-two digits, the longest Localización key the table accepts; appending one more character
// gives the 23-digit key that is refused.
const QString k23 = QStringLiteral("1234567890123456789012");

// Counts the ConsultarServicio requests the simulator has logged. Tests compare the count before
// and after a call to tell whether a query went out.
int consultas(const SimuladorRed& red) {
    return int(peticiones(red, QStringLiteral("ConsultarServicio")).size());
}
} // namespace

// Both formats read the text by position. For "20140325", characters 4–5 and 0–3 give "03/2014",
// and 6–7 are added for "25/03/2014". Missing parts leave only the separators, so "" gives "/" and
// "//". Characters past the eighth are ignored.
TEST(FormatosCobro, FechasPorPosicion) {
    const struct {
        const char* texto;
        const char* periodo;
        const char* vence;
    } casos[] = {
        {"20140325", "03/2014", "25/03/2014"}, {"201403", "03/2014", "/03/2014"},       {"", "/", "//"},
        {"2014", "/2014", "//2014"},           {"2014032599", "03/2014", "25/03/2014"},
    };
    for (const auto& c : casos) {
        // Labels any failure with the input text, since all cases share one test.
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(RetornaFechaPeriodoCS(QString::fromLatin1(c.texto)), QString::fromLatin1(c.periodo));
        EXPECT_EQ(RetornaFechaVenceCS(QString::fromLatin1(c.texto)), QString::fromLatin1(c.vence));
    }
}

// A numeric code counts as success only when it equals zero, so both "00" and "0" pass while "01"
// and "-3" do not. Text that is not a number throws ErrorConversion rather than counting as a
// failure.
TEST(FormatosCobro, CodigosYTiposDeLlave) {
    EXPECT_TRUE(procedimientoExitoso(QStringLiteral("00")));
    EXPECT_TRUE(procedimientoExitoso(QStringLiteral("0")));
    EXPECT_FALSE(procedimientoExitoso(QStringLiteral("01")));
    EXPECT_FALSE(procedimientoExitoso(QStringLiteral("-3")));
    for (const char* malo : {"", "12a", "0x", "cero"}) {
        SCOPED_TRACE(malo);
        EXPECT_THROW(procedimientoExitoso(QString::fromLatin1(malo)), ErrorConversion);
    }
    // Numeric codes without a name ("1", "25") map to an empty name instead of throwing. Only a
    // non-numeric code, checked below, throws.
    const struct {
        const char* codigo;
        const char* nombre;
    } tipos[] = {{"3", "Factura"},  {"4", "Localizacion"}, {"5", "NISE"},
                 {"7", "Telefono"}, {"8", "Red"},          {"1", ""},
                 {"25", ""}};
    for (const auto& t : tipos) {
        SCOPED_TRACE(t.codigo);
        EXPECT_EQ(RetornaTipoLlave(QString::fromLatin1(t.codigo)), QString::fromLatin1(t.nombre));
    }
    EXPECT_THROW(RetornaTipoLlave(QStringLiteral("T")), ErrorConversion);
}

// Every key the cashier may type, each through "Procesar": what goes to the
// network, what the panel shows, the row written and the list.
TEST(ConsultaServicio, TablaDeLlaves) {
    // One session serves every case, so journal rows and the request log pile up. Each case
    // therefore measures deltas against counts taken just before its call.
    SesionDePrueba s;
    PaginaCobro p(s);
    using P = PedidoCobro;
    const struct {
        const char* caso;
        // tipoLlave is the index chosen in the key-type selector, and -1 means none was chosen.
        // For electricity, 0, 1 and 2 send "3", "4" and "5". For telephony, 0 sends "7" and -1
        // sends an empty type while the query still goes out.
        int operacion, servicio, tipoLlave;
        QString llave;
        const char* aviso; // title of a refusal; then nothing is sent
        const char* tipoEnviado;
        const char* codError;
        const char* nombre; // panel in data mode with this name; nullptr: message mode
        const char* periodo;
        // Amount as the panel shows it, with currency sign and thousands separator. The journal
        // stores it as plain "12500.00".
        const char* monto;
        const char* mensaje;
        // Rows the receipt list holds after the case. Cases answered "07" or "12" leave it empty,
        // while "08" still lists one row.
        int filasLista;
    } casos[] = {
        {"teléfono encontrado", P::Consulta, P::TelefoniaICE, 0, QStringLiteral("22223333"), nullptr, "7",
         "00", "MARIA RODRIGUEZ SOTO", "03/2014", "¢12,500.00", nullptr, 1},
        {"teléfono sin recibos", P::Consulta, P::TelefoniaICE, 0, QStringLiteral("22225555"), nullptr, "7",
         "08", nullptr, nullptr, nullptr, "No hay recibos pendientes", 1},
        {"teléfono suspendido", P::Pago, P::TelefoniaICE, 0, QStringLiteral("22226666"), nullptr, "7", "12",
         nullptr, nullptr, nullptr, "Servicio suspendido, comuníquese con el ICE", 0},
        {"llave desconocida, sin nombre", P::Consulta, P::TelefoniaICE, 0, QStringLiteral("   "), nullptr,
         "7", "07", nullptr, nullptr, nullptr, "No existen registros para la llave consultada", 0},
        {"teléfono sin tipo elegido", P::Consulta, P::TelefoniaICE, -1, QStringLiteral("22224444"), nullptr,
         "", "00", "JOSE ALFARO MORA", "02/2014", "¢8,750.50", nullptr, 1},
        {"NISE de 7", P::Consulta, P::Electricidad, 2, QStringLiteral("1234567"), nullptr, "5", "00",
         "PEDRO JIMENEZ ROJAS", "03/2014", "¢23,415.75", nullptr, 1},
        {"NISE de 8", P::Consulta, P::Electricidad, 2, QStringLiteral("12345678"), "Verifique la Llave."},
        {"Factura de 11", P::Pago, P::Electricidad, 0, QStringLiteral("12345678901"), nullptr, "3", "00",
         "PEDRO JIMENEZ ROJAS", "03/2014", "¢23,415.75", nullptr, 1},
        {"Factura de 12", P::Consulta, P::Electricidad, 0, QStringLiteral("123456789012"),
         "Verifique la Llave."},
        {"Localización de 22", P::Consulta, P::Electricidad, 1, k23, nullptr, "4", "00", "SOFIA MORA CASTRO",
         "02/2014", "¢15,200.00", nullptr, 1},
        {"Localización de 23", P::Consulta, P::Electricidad, 1, k23 + QLatin1Char('3'),
         "Verifique la Llave."},
        {"electricidad sin tipo elegido", P::Consulta, P::Electricidad, -1, QStringLiteral("1234567"),
         "Verifique la Llave."},
        {"llave vacía", P::Pago, P::Electricidad, 2, QString(), "Datos Incompletos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Clears earlier dialogs so the size checks below see only this case's.
        s.cajero().avisos.clear();
        const int antes = consultas(s.red);
        const int filasAntes =
            int(filas(s.base, QStringLiteral("SERVICIOS_REDIXO"), QStringLiteral("1 = 1")).size());
        // The fourth argument defaults where a case passes none. Every case in the table passes
        // one.
        const ResultadoCobro r = p.procesar(c.operacion, c.servicio, c.llave, c.tipoLlave);

        // Holds for refusals and answers alike: the entry is reset and the bill-operation mark is
        // down once "Procesar" returns.
        EXPECT_TRUE(r.reiniciarEntrada);
        EXPECT_FALSE(s.sesion->respuestas().marcaOperacionServicios());
        // A refusal shows exactly one dialog, sends no query and writes no journal row.
        if (c.aviso) {
            ASSERT_EQ(s.cajero().avisos.size(), 1u);
            EXPECT_EQ(s.cajero().avisos[0].titulo, QString::fromUtf8(c.aviso));
            EXPECT_EQ(consultas(s.red), antes);
            EXPECT_EQ(filas(s.base, QStringLiteral("SERVICIOS_REDIXO"), QStringLiteral("1 = 1")).size(),
                      filasAntes);
            // Focus returns to the key only for an empty key ("Datos Incompletos"). A key of the
            // wrong length ("Verifique la Llave.") does not take it.
            EXPECT_EQ(r.focoEnLlave, c.llave.isEmpty());
            continue;
        }
        EXPECT_TRUE(s.cajero().avisos.empty());
        // One request per accepted case; ASSERT stops the case before reading a request that was
        // never sent.
        ASSERT_EQ(consultas(s.red), antes + 1);
        const QJsonValue pet = peticiones(s.red, QStringLiteral("ConsultarServicio")).last();
        EXPECT_EQ(campoPeticion(pet, QStringLiteral("TipoLlave")), QString::fromLatin1(c.tipoEnviado));
        EXPECT_EQ(campoPeticion(pet, QStringLiteral("Llave")), c.llave); // as typed, blanks included
        // Service codes on the wire: "27" for electricity, "25" for telephony.
        EXPECT_EQ(campoPeticion(pet, QStringLiteral("Servicio")),
                  c.servicio == P::Electricidad ? QStringLiteral("27") : QStringLiteral("25"));

        // Ordered by journal number, so the last row is the one this call wrote.
        const QList<Fila> todas = filas(s.base, QStringLiteral("SERVICIOS_REDIXO"), QStringLiteral("1 = 1"),
                                        QStringLiteral("CONSECUTIVO_TRANSACCION"));
        ASSERT_EQ(todas.size(), filasAntes + 1);
        const Fila& f = todas.last();
        EXPECT_EQ(f.value("COD_ERROR"), QString::fromLatin1(c.codError));
        // A "Pago" request's query is journaled as "CnsltPago", a plain query as "Consulta".
        EXPECT_EQ(f.value("TIPO_TRANSACCION"),
                  c.operacion == P::Consulta ? QStringLiteral("Consulta") : QStringLiteral("CnsltPago"));

        const PanelCliente& panel = r.estado.panel;
        // A name in the case means data mode. Otherwise the panel shows only the network's message
        // text.
        if (c.nombre) {
            EXPECT_TRUE(panel.muestraDatos);
            EXPECT_EQ(panel.aNombreDe, QString::fromLatin1(c.nombre));
            EXPECT_EQ(panel.telDoc, c.llave);
            EXPECT_EQ(panel.periodo, QString::fromLatin1(c.periodo));
            EXPECT_EQ(panel.monto, QString::fromUtf8(c.monto));
            EXPECT_EQ(panel.estado, QStringLiteral("Consulta exitosa"));
            // The status text is filled in but stays hidden after a query. The payment test
            // expects it visible.
            EXPECT_FALSE(panel.estadoVisible);
        } else {
            EXPECT_FALSE(panel.muestraDatos);
            EXPECT_EQ(panel.mensaje, QString::fromUtf8(c.mensaje));
        }
        // A "Consulta" leaves its log empty; a "Pago" query keeps it.
        if (c.operacion == P::Consulta)
            EXPECT_TRUE(s.cajero().lineas.isEmpty()) << s.cajero().lineas.join('\n').toStdString();
        else
            EXPECT_EQ(s.cajero().lineas.value(0), kHora + QStringLiteral("Conexión exitosa"));
        // The list is filtered to the service just queried, which is why servicioLista must match
        // the case.
        EXPECT_EQ(filasDeLaLista(s), c.filasLista);
        EXPECT_EQ(r.estado.servicioLista, c.servicio);
    }
}

// The "CnsltPago" rows of both services, column by column.
TEST(ConsultaServicio, FilaDelDiarioColumnaPorColumna) {
    SesionDePrueba s;
    PaginaCobro p(s);
    // Two payment queries on one day give two "CnsltPago" rows, read back oldest first, telephony
    // then electricity.
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    const QList<Fila> f = filasDiario(s.base, QStringLiteral("CnsltPago"));
    ASSERT_EQ(f.size(), 2);

    // Telephony rows carry MES_COBRO, NUMERO_RED and CEDULA. The electricity row below carries
    // FACTURA and TRAMITE instead.
    EXPECT_TRUE(mismaFila(f[0], esperada(f[0], {{"COD_SERVICIO", "25"},
                                                {"TIPO_LLAVE", "7"},
                                                {"LLAVE", "22223333"},
                                                {"COD_ERROR", "00"},
                                                {"ERROR_DESCRIPCION", "Consulta exitosa"},
                                                {"LLAVE_PAGO", "25-22223333-201403"},
                                                {"NOMBRE", "MARIA RODRIGUEZ SOTO"},
                                                {"NUMERO", "88001234"},
                                                {"MONEDA", "CRC"},
                                                {"MONTO", "12500.00"},
                                                {"PERIODO", "03/2014"},
                                                {"FECHA_VENCIMIENTO", "25/03/2014"},
                                                {"MES_COBRO", "MARZO"},
                                                {"NUMERO_RED", "22223333"},
                                                {"CEDULA", "102340567"},
                                                {"FECHA_TRANSACCION", "2026-12-12"},
                                                {"TIPO_TRANSACCION", "CnsltPago"}})));
    // Same "03/2014" period as the telephony bill but a different due day: "20/03/2014" against
    // "25/03/2014".
    EXPECT_TRUE(mismaFila(f[1], esperada(f[1], {{"COD_SERVICIO", "27"},
                                                {"TIPO_LLAVE", "5"},
                                                {"LLAVE", "1234567"},
                                                {"COD_ERROR", "00"},
                                                {"ERROR_DESCRIPCION", "Consulta exitosa"},
                                                {"LLAVE_PAGO", "27-1234567-201403"},
                                                {"NOMBRE", "PEDRO JIMENEZ ROJAS"},
                                                {"NUMERO", "55001234"},
                                                {"MONEDA", "CRC"},
                                                {"MONTO", "23415.75"},
                                                {"PERIODO", "03/2014"},
                                                {"FECHA_VENCIMIENTO", "20/03/2014"},
                                                {"FACTURA", "12345678901"},
                                                {"TRAMITE", "T-2014-0311"},
                                                {"FECHA_TRANSACCION", "2026-12-12"},
                                                {"TIPO_TRANSACCION", "CnsltPago"}})));
}

// A bill without "periodo" and "FechaVence" items: their columns keep the
// separators only.
TEST(ConsultaServicio, SinPeriodoNiVencimiento) {
    SesionDePrueba s;
    // The demo network's data is copied and extended rather than edited, so other tests keep the
    // original file.
    QFile demo(QStringLiteral(REDIXO_SOURCE_DIR "/sim/data/demo.json"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QJsonObject red = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonArray servicios = red.value(QLatin1String("servicios")).toArray();
    // A telephony bill whose only receipt has no "periodo" or "FechaVence" item.
    servicios.append(QJsonObject{
        {"servicio", "25"},
        {"tipoLlave", "7"},
        {"llave", "22228888"},
        {"nombre", "ROSA SIN FECHAS"},
        {"recibos",
         QJsonArray{QJsonObject{{"llavePago", "25-22228888-X"}, {"numero", "1"}, {"monto", "100.00"}}}},
    });
    red.insert(QLatin1String("servicios"), servicios);
    QFile datos(s.base.carpeta() + QStringLiteral("/red.json"));
    ASSERT_TRUE(datos.open(QIODevice::WriteOnly));
    datos.write(QJsonDocument(red).toJson());
    datos.close();
    // A second simulator serves the extended file from the session's folder.
    SimuladorRed otra(datos.fileName());
    // Points the configured services address at the second simulator. The configuration data set
    // is reopened so the page built next reads the new address.
    s.base.sql(
        QStringLiteral("update CONFIG set RED_IXO_URL_CONEXION2 = '%1'; commit;").arg(otra.urlServicios()));
    s.datos().TConfig.reabrir();

    PaginaCobro p(s);
    const ResultadoCobro r =
        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22228888"));
    // Same outcome as FechasPorPosicion's empty input: the period keeps its single "/" and the due
    // date its "//".
    EXPECT_EQ(r.estado.panel.periodo, QStringLiteral("/"));
    const QList<Fila> f = filasDiario(s.base, QStringLiteral("CnsltPago"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].value("PERIODO"), QStringLiteral("/"));
    EXPECT_EQ(f[0].value("FECHA_VENCIMIENTO"), QStringLiteral("//"));
    // The month stays null, which the row helper reports as "<null>".
    EXPECT_EQ(f[0].value("MES_COBRO"), QStringLiteral("<null>"));
}

// The same key asked twice on one day: electricity lists both queries,
// telephony only the newest.
TEST(ConsultaServicio, DosConsultasDelDia) {
    SesionDePrueba s;
    PaginaCobro p(s);
    // Two identical electricity payment queries; both of the day's rows are listed.
    for (int i = 0; i < 2; ++i)
        p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    EXPECT_EQ(filasDeLaLista(s), 2);

    // The same done for telephony lists only one row.
    for (int i = 0; i < 2; ++i)
        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    ConjuntoDatos& lista = s.datos().TFiltraServicios;
    EXPECT_EQ(filasDeLaLista(s), 1);
    const QList<Fila> tel =
        filas(s.base, QStringLiteral("SERVICIOS_REDIXO"), QStringLiteral("LLAVE = '22223333'"),
              QStringLiteral("CONSECUTIVO_TRANSACCION"));
    ASSERT_EQ(tel.size(), 2);
    // That one row is the later of the two journal rows for the key, compared by journal number.
    EXPECT_EQ(lista.texto(QStringLiteral("CONSECUTIVO_TRANSACCION")),
              tel[1].value("CONSECUTIVO_TRANSACCION"));

    // Yesterday's queries are not today's list.
    s.reloj.fijar(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    EXPECT_EQ(filasDeLaLista(s), 1);
}

// Errors raised once the query went out: the two dialogs and the log line,
// nothing written, and the bill-operation mark down however "Procesar" ends.
TEST(ConsultaServicio, ErroresTrasEnviarYMarca) {
    SesionDePrueba s;
    PaginaCobro p(s);
    const struct {
        const char* caso;
        const char* falla;
        QMap<QString, QString> parametros;
    } casos[] = {
        {"sin respuesta", "cortar", {{"veces", "2"}}},
        {"código que no es número", "no-numerico", {{"elementos", "ErrorCodigo"}}},
        {"respuesta ilegible", "xml-malo", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        s.cajero().avisos.clear();
        s.cajero().lineas.clear();
        // Makes the simulator fail ConsultarServicio in the way the case names, with that case's
        // parameters.
        s.red.falla(QString::fromLatin1(c.falla), QStringLiteral("ConsultarServicio"), c.parametros);
        const ResultadoCobro r =
            p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
        // Two dialogs per failure: an informational one asking to check the connection, then one
        // whose detail text must not be empty.
        ASSERT_EQ(s.cajero().avisos.size(), 2u);
        EXPECT_EQ(s.cajero().avisos[0].texto.left(30), QStringLiteral("Revise su conexión a internet "));
        EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Informacion);
        EXPECT_FALSE(s.cajero().avisos[1].texto.isEmpty());
        EXPECT_EQ(s.cajero().lineas.last(),
                  kHora + QStringLiteral("Error de conexión, no se puede continuar con la operación"));
        // No "CnsltPago" row is written for a query without a usable answer.
        EXPECT_TRUE(filasDiario(s.base, QStringLiteral("CnsltPago")).isEmpty());
        EXPECT_TRUE(r.reiniciarEntrada);
        // The mark is down again after each failure, not just after success.
        EXPECT_FALSE(s.sesion->respuestas().marcaOperacionServicios());
    }

    // The query's answer went to the services tree while the mark was up.
    s.red.sinFallas();
    // A plain query with the simulator's faults cleared, so it is answered normally.
    p.procesar(PedidoCobro::Consulta, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    // With the mark up, "Nombre" is read from the services tree where the last answer went. Once
    // it is down the same node reads empty.
    s.sesion->respuestas().setMarcaOperacionServicios(true);
    EXPECT_EQ(s.sesion->respuestas().valornodo(QStringLiteral("Nombre")),
              QStringLiteral("MARIA RODRIGUEZ SOTO"));
    s.sesion->respuestas().setMarcaOperacionServicios(false);
    EXPECT_TRUE(s.sesion->respuestas().valornodo(QStringLiteral("Nombre")).isEmpty());

    // The database went away: "Procesar" says so before any lookup, and the
    // mark still comes down.
    s.base.sql(QStringLiteral("delete from MON$ATTACHMENTS where MON$USER = 'KORVANTE'; commit;"));
    s.cajero().avisos.clear();
    // A reversion request with the session's connections removed must show its dialog rather than
    // throw.
    EXPECT_NO_THROW(
        p.procesar(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333")));
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Base de datos no disponible"));
    EXPECT_FALSE(s.sesion->respuestas().marcaOperacionServicios());
}

// The services history shows the journal as it is written: after each row
// the data set reads its rows again. When that reading fails, the row is
// stored all the same: the failure is the history's to report, and the
// query goes on to list what it wrote.
TEST(ConsultaServicio, ElHistorialNoDetieneLaOperacion) {
    SesionDePrueba s;
    // The services history data set is reopened with an unconditioned select, so it opens without
    // error now.
    ConjuntoDatos& historial = s.datos().TServicios;
    historial.cerrar();
    historial.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO"));
    historial.abrir();
    // From the next refresh on, reading a row fails (a division by zero).
    historial.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where 1 / (CONSECUTIVO_TRANSACCION - "
                                       "CONSECUTIVO_TRANSACCION) = 1"));
    // As the history's grid does: rows are read as soon as the data set opens.
    QObject::connect(&historial, &ConjuntoDatos::abierto, [&historial] { historial.leerMas(50); });

    PaginaCobro p(s);
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    // No dialog: the history's failure does not reach the cashier through "Procesar".
    EXPECT_TRUE(s.cajero().avisos.empty()) << s.cajero().avisos.at(1).texto.toStdString();
    // The journal row is stored despite the failed refresh, and the query still fills its list.
    EXPECT_EQ(filasDiario(s.base, QStringLiteral("CnsltPago")).size(), 1);
    EXPECT_EQ(filasDeLaLista(s), 1);
    // The history ends browsing, not left in a failed or closed state.
    EXPECT_EQ(historial.estado(), ConjuntoDatos::Estado::Navegando);
}

// The journal holds a query row whose month a display column cannot convert
// (the network's "MARZO"): the next start of the module still opens its data sets.
TEST(ConsultaServicio, MesIlegibleNoImpideArrancar) {
    SesionDePrueba s;
    PaginaCobro p(s);
    // A payment query writes the network's month text "MARZO" into MES_COBRO.
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    ASSERT_EQ(filasDiario(s.base, QStringLiteral("CnsltPago")).at(0).value("MES_COBRO"),
              QStringLiteral("MARZO"));
    // Opening a new module on the same database must not throw, though that month text cannot be
    // converted for display.
    EXPECT_NO_THROW(ModuloDePrueba otro(s.base));
}
