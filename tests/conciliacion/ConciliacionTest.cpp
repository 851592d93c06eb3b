// The end-of-day reconciliation against a scripted day at the simulator: what
// it finds, what it settles (top-ups only, once), what it leaves alone, and
// the command a technician runs.
#include "../fiabilidad/Cajero.h"
#include "SesionDePrueba.h"
#include "billpay/ProcesarCobro.h"
#include "billpay/SegundoPasoCobro.h"
#include "billpay/SeleccionRecibo.h"
#include "conciliacion/ConciliacionDia.h"
#include "conciliacion/DocumentoConciliacion.h"
#include "report/Reporte.h"
#include "data/TRDatos.h"
#include "topup/VentaRecarga.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
using Clase = DiferenciaDia::Clase;

// The ledger is stamped by the database server's clock: the day runs on the
// real one, and the network's with it.
struct Dia {
    SesionDePrueba s{QDateTime::currentDateTime()};
    CajeroTolerante cajero;

    // Runs one select through the session's SQL tool with headings and list mode off, then trims
    // it, so a count comes back as plain text such as "1" and compares directly with a QString.
    QString valor(const QString& select) const {
        return s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
    }
    // Everything the books hold, to see that a run changed nothing.
    QString libros() const {
        // Every query orders its rows, so two dumps of books that did not change give the same
        // text; CAJA_DIARIA has no single key here and is ordered by FECHA_HORA.
        return s.base.sql(QStringLiteral(
            "set heading off; select ID_TRANSACCION, TIPO_TRANSACCION, COMPROBANTE, RECARGA_ESTADO, "
            "COD_OPERACION from TRANSACCIONES_RED_IXO order by 1; select CONSECUTIVO_TRANSACCION, "
            "TIPO_TRANSACCION, REFERENCIA, COD_ERROR from SERVICIOS_REDIXO order by 1; select CODIGO_MOVIMIENTO, "
            "COMPROBANTE, IMPORTE_EFECTIVO from CAJA_DIARIA order by FECHA_HORA;"));
    }

    // A top-up of a fixed 1000 to the given phone, run with this day's session and cashier;
    // callers check the returned desenlace.
    ResultadoRecarga recargar(const QString& telefono) {
        PedidoRecarga p;
        p.importe = QStringLiteral("1000");
        p.telefono = telefono;
        return VentaRecarga(*s.sesion, cajero).ejecutar(p);
    }
    // A bill operation on the first receipt the key lists, through to its second step.
    void cobro(int operacion, int servicio, const QString& llave, int tipoLlave = 0) {
        PedidoCobro p;
        p.operacion = operacion;
        p.servicio = servicio;
        p.tipoLlave = tipoLlave;
        p.llave = llave;
        // The estado each step returns is carried into the pedido before the next step, so the
        // selection and the second step see the state the first step left.
        p.estado = ProcesarCobro(*s.sesion, cajero).ejecutar(p).estado;
        // ASSERT in a void function only returns from cobro, so the test goes on after a key that
        // lists no receipts; the key in the message tells which call it was.
        ASSERT_GT(s.datos().TFiltraServicios.filasLeidas(), 0) << llave.toStdString();
        p.reciboSeleccionado = Recibo::deLaLista(s.datos().TFiltraServicios, 0);
        p.estado = SeleccionRecibo(*s.sesion, cajero).ejecutar(p).estado;
        SegundoPasoCobro(*s.sesion, cajero).ejecutar(p);
    }
    // The newest 'Pago' row by consecutive number, so it must be read right after the payment it
    // is meant to name, before any other payment is made.
    QString ultimaReferencia() const {
        return valor(QStringLiteral("select first 1 REFERENCIA from SERVICIOS_REDIXO where TIPO_TRANSACCION = "
                                    "'Pago' order by CONSECUTIVO_TRANSACCION desc"));
    }
    // The session clock's date; it drives both conciliar() and the --fecha the admin command is
    // given.
    QDate hoy() const { return s.reloj.hoy(); }
    // Each call is a fresh run over today, which lets a test run it twice and compare the results.
    ConciliacionDelDia conciliar() { return ConciliacionDia(*s.sesion).ejecutar(hoy()); }
};

// The differences as (class, reference) pairs, sorted, for comparison.
std::vector<std::pair<Clase, QString>> resumen(const ConciliacionDelDia& c) {
    std::vector<std::pair<Clase, QString>> r;
    for (const DiferenciaDia& d : c.diferencias) r.emplace_back(d.clase, d.referencia);
    // Sorting makes the comparison independent of the order the run reports; duplicates are kept,
    // so a difference told twice still shows.
    std::sort(r.begin(), r.end());
    return r;
}

// Linear search; the pointer points into c.totales, so it is valid only while c lives, and is
// nullptr when no total has that service and operation.
const TotalDia* total(const ConciliacionDelDia& c, const QString& servicio, const QString& operacion) {
    for (const TotalDia& t : c.totales)
        if (t.servicio == servicio && t.operacion == operacion) return &t;
    return nullptr;
}
} // namespace

TEST(Conciliacion, DiaHonestoNoTieneDiferencias) {
    Dia d;
    d.cobro(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    d.cobro(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    d.cobro(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    ASSERT_EQ(d.recargar(QStringLiteral("88881234")).desenlace, ResultadoRecarga::Desenlace::Exitosa);
    const QString antes = d.libros();

    const ConciliacionDelDia c = d.conciliar();
    EXPECT_TRUE(c.cuadra()) << textoConciliacion(c).toStdString();
    EXPECT_TRUE(c.liquidadas.isEmpty());
    // A day that squares must leave the books byte for byte as they were.
    EXPECT_EQ(d.libros(), antes);

    // Reversals subtract; the ledger's total is what the drawer should hold.
    const TotalDia* pagos = total(c, QStringLiteral("ICE Telefonía"), QStringLiteral("Pagos"));
    const TotalDia* reversiones = total(c, QStringLiteral("ICE Telefonía"), QStringLiteral("Reversiones"));
    const TotalDia* recargas = total(c, QStringLiteral("Kolbi"), QStringLiteral("Recargas"));
    const TotalDia* caja = total(c, QStringLiteral("Caja diaria"), QStringLiteral("Total"));
    ASSERT_TRUE(pagos && reversiones && recargas && caja) << textoConciliacion(c).toStdString();
    EXPECT_EQ(pagos->cantidad, 2);
    // The two payments' receipts, in centimos: 12,500.00 plus 8,750.50.
    EXPECT_EQ(pagos->monto, Dinero::desdeCentimos(1250000 + 875050));
    EXPECT_EQ(reversiones->cantidad, 1);
    // The reversal of the second payment counts as a negative amount.
    EXPECT_EQ(reversiones->monto, -Dinero::desdeCentimos(875050));
    EXPECT_EQ(recargas->monto, Dinero::desdeColones(1000));
    EXPECT_EQ(caja->cantidad, 3);
    // 12,500 + 1,000 = 13,500: the reversed payment's 8,750.50 adds nothing to what the drawer
    // should hold.
    EXPECT_EQ(caja->monto, Dinero::desdeColones(12500 + 1000));
}

TEST(Conciliacion, DiaConProblemasDaCadaDiferenciaUnaVez) {
    Dia d;
    // Honest: a payment, and a payment reversed.
    d.cobro(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    // Read right after the first payment, before the next one makes a newer reference.
    const QString pagada = d.ultimaReferencia();
    d.cobro(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    d.cobro(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22224444"));
    // A payment whose ledger entry the host annulled by hand.
    d.cobro(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567890123456789012"), 1);
    const QString anulada = d.ultimaReferencia();
    // A payment applied, then the connection cut: its outcome unknown.
    d.s.red.falla(QStringLiteral("cortar"), QStringLiteral("PagarServicio"), {{"veces", "2"}});
    d.cobro(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    ASSERT_EQ(d.valor(QStringLiteral("select count(*) from SERVICIOS_REDIXO where COD_ERROR is null")),
              QStringLiteral("1"));
    // A top-up applied with no answer.
    d.s.red.falla(QStringLiteral("cortar"), QStringLiteral("ProcesoGeneral"), {{"veces", "2"}});
    ASSERT_EQ(d.recargar(QStringLiteral("88881234")).desenlace, ResultadoRecarga::Desenlace::SinVerificar);
    d.s.red.sinFallas(); // a cut left unused (the request was not resent) must not meet the re-query
    // A payment booked that the network never saw (written by hand).
    d.s.base.sql(QStringLiteral(
        "insert into SERVICIOS_REDIXO (CONSECUTIVO_TRANSACCION, COD_SERVICIO, TIPO_LLAVE, LLAVE, COD_ERROR, "
        "LLAVE_PAGO, MONTO, REFERENCIA, FECHA_TRANSACCION, TIPO_TRANSACCION) values (9001, '25', '7', "
        "'22229999', '00', '25-22229999-201403', '3000.00', '799999', current_date, 'Pago'); insert into "
        "CAJA_DIARIA (CODIGO_MOVIMIENTO, COMPROBANTE, IMPORTE_EFECTIVO, CONCEPTO, USUARIO, NRO_CAJA) "
        "values (9, '000000799999', 3000, 'Pago a mano', 'ana', 1); commit;"));

    // The honest payment reversed at the network behind the shop's back.
    ZNQws_servicios::tipoInfoServicio1 info;
    // The reversal goes straight to the services client, so the network reverses the payment while
    // the shop's books still hold it.
    info.Servicio = QStringLiteral("25");
    info.Llave = QStringLiteral("22223333");
    info.Referencia = pagada;
    ASSERT_EQ(d.s.sesion->HTTPRIO1_Servicios().ReversarServicio(info, d.s.sesion->credenciales()).ErrorCodigo,
              QStringLiteral("00"));
    // The shop's own reversal of it then refused ("already reversed"): the entry stays.
    d.cobro(PedidoCobro::Reversion, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    ASSERT_EQ(d.valor(QStringLiteral("select COD_ERROR from SERVICIOS_REDIXO where TIPO_TRANSACCION = "
                                     "'Reversion' and REFERENCIA = '%1'")
                          .arg(pagada)),
              QStringLiteral("14"));
    // Zeroes the cash amount of the annulled payment, finding its entry by movement code 9 and the
    // reference left-padded with '0' to twelve characters, so "123" becomes "000000000123".
    d.s.base.sql(QStringLiteral("update CAJA_DIARIA set IMPORTE_EFECTIVO = 0, CONCEPTO = 'Reversion - a mano' "
                                "where CODIGO_MOVIMIENTO = 9 and COMPROBANTE = '%1'; commit;")
                     .arg(QStringLiteral("%1").arg(anulada, 12, QLatin1Char('0'))));

    const ConciliacionDelDia c = d.conciliar();
    const std::vector<std::pair<Clase, QString>> esperadas = {
        {Clase::DesconocidoEnRed, QStringLiteral("799999")},
        {Clase::RevertidoSigueEnCaja, pagada},
        {Clase::RevertidoSoloEnTienda, anulada},
    };
    std::vector<std::pair<Clase, QString>> r = resumen(c);
    // Four differences: the three expected ones plus the open unknown payment, whose reference
    // comes from the network and is checked apart below.
    ASSERT_EQ(r.size(), 4u) << textoConciliacion(c).toStdString();
    // The unknown payment is matched with what the network applied for it.
    const auto abierta = std::find_if(c.diferencias.begin(), c.diferencias.end(),
                                      [](const DiferenciaDia& x) { return x.clase == Clase::DesconocidoAbierto; });
    ASSERT_NE(abierta, c.diferencias.end());
    EXPECT_FALSE(abierta->referencia.isEmpty());
    // The amount the network applied for the unknown payment, not anything the shop booked.
    EXPECT_EQ(abierta->monto, Dinero::leer(u"23415.75"));
    EXPECT_EQ(abierta->servicio, QStringLiteral("ICE Electricidad"));
    for (const auto& [clase, referencia] : esperadas) {
        EXPECT_NE(std::find(r.begin(), r.end(), std::make_pair(clase, referencia)), r.end())
            << nombreClase(clase).toStdString() << " " << referencia.toStdString() << "\n"
            << textoConciliacion(c).toStdString();
    }

    // The top-up was re-queried and booked once; nothing else was booked.
    ASSERT_EQ(c.liquidadas.size(), 1);
    // Movement code 8 is the top-up's cash entry: exactly one after settling, so it was booked
    // once.
    EXPECT_EQ(d.valor(QStringLiteral("select count(*) from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8")),
              QStringLiteral("1"));
    // The unknown payment still has no error code: only the top-up was settled.
    EXPECT_EQ(d.valor(QStringLiteral("select count(*) from SERVICIOS_REDIXO where COD_ERROR is null")),
              QStringLiteral("1"));

    // A second run finds the same and changes nothing.
    const QString antes = d.libros();
    // Requests sent before the second run are skipped; from here on only listing, Ping and wsdl
    // requests may appear, so a repeat run neither re-queries nor books anything.
    const int enviadas = d.s.red.peticiones().size();
    const ConciliacionDelDia otra = d.conciliar();
    EXPECT_EQ(resumen(otra), r);
    EXPECT_TRUE(otra.liquidadas.isEmpty());
    EXPECT_EQ(d.libros(), antes);
    for (qsizetype i = enviadas; i < d.s.red.peticiones().size(); ++i) {
        const QString op = d.s.red.peticiones().at(i).toObject().value(QStringLiteral("operacion")).toString();
        EXPECT_TRUE(op == QLatin1String("TransaccionesServicio") || op == QLatin1String("Ping") || op == QLatin1String("wsdl"))
            << op.toStdString();
    }
    EXPECT_FALSE(csvConciliacion(otra).isEmpty());
}

// An entry booked twice (by hand, or by another program) is told once per
// payment or voucher, whatever the other sides say.
TEST(Conciliacion, AsientoDobleSeDice) {
    Dia d;
    d.cobro(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    ASSERT_EQ(d.recargar(QStringLiteral("88881234")).desenlace, ResultadoRecarga::Desenlace::Exitosa);
    // Copies every CAJA_DIARIA row under user 'otro', so both the payment's entry and the top-up's
    // entry are doubled.
    d.s.base.sql(QStringLiteral(
        "insert into CAJA_DIARIA (CODIGO_MOVIMIENTO, COMPROBANTE, IMPORTE_EFECTIVO, CONCEPTO, USUARIO, NRO_CAJA) "
        "select CODIGO_MOVIMIENTO, COMPROBANTE, IMPORTE_EFECTIVO, CONCEPTO, 'otro', NRO_CAJA from CAJA_DIARIA; "
        "commit;"));
    const ConciliacionDelDia c = d.conciliar();
    ASSERT_EQ(c.diferencias.size(), 2) << textoConciliacion(c).toStdString();
    for (const DiferenciaDia& x : c.diferencias) EXPECT_EQ(x.clase, Clase::AsientoDoble);
    // The payment's reference comes first and the top-up's voucher "1" second, in the order the
    // run reports them.
    EXPECT_EQ(c.diferencias[0].referencia, QStringLiteral("700001"));
    EXPECT_EQ(c.diferencias[1].referencia, QStringLiteral("1"));
}

TEST(Conciliacion, SinListaDeLaRedNoCambiaNada) {
    const struct {
        const char* caso;
        const char* falla;
        QMap<QString, QString> parametros;
    } casos[] = {
        {"inalcanzable", "http-estado", {{"veces", "0"}}},
        {"monto ilegible", "no-numerico", {{"elementos", "total"}, {"veces", "0"}}},
        {"respuesta cortada", "xml-malo", {{"veces", "0"}}},
        {"sin referencias", "sin-elementos", {{"elementos", "referencia"}, {"veces", "0"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Dia d;
        d.cobro(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
        // Leaves an open top-up, so the run would have something to settle if the listing failure
        // did not stop it first.
        d.s.red.falla(QStringLiteral("cortar"), QStringLiteral("ProcesoGeneral"), {{"veces", "2"}});
        ASSERT_EQ(d.recargar(QStringLiteral("88881234")).desenlace, ResultadoRecarga::Desenlace::SinVerificar);
        d.s.red.falla(QLatin1String(caso.falla), QStringLiteral("TransaccionesServicio"), caso.parametros);
        const QString antes = d.libros();
        // The run must throw ErrorConciliacion; returning normally is itself a failure.
        try {
            d.conciliar();
            ADD_FAILURE() << "no error";
        } catch (const ErrorConciliacion& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("No se cambió nada"))) << e.texto().toStdString();
        }
        EXPECT_EQ(d.libros(), antes); // the open top-up was not re-queried either
    }
}

TEST(Conciliacion, ComandoDelTecnico) {
    Dia d;
    d.s.terminal.UsuarioLogueado = QStringLiteral("ana");
    d.cobro(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    // Runs the admin tool's conciliar command on this session's ini file, today's date as
    // dd/MM/yyyy and user ana, plus any extra arguments, waiting up to 120 seconds; it returns
    // exit code, stdout and stderr.
    const auto correr = [&](QStringList args) {
        QProcess p;
        args.prepend(QStringLiteral("conciliar"));
        args << QStringLiteral("--ini") << d.s.base.archivoIni() << QStringLiteral("--fecha")
             << d.hoy().toString(QStringLiteral("dd/MM/yyyy")) << QStringLiteral("--usuario") << QStringLiteral("ana");
        p.start(QStringLiteral(REDIXO_BINARY_DIR "/src/tools/redixo-admin"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    auto [codigo, salida, errores] = correr({});
    // Exit code 0 with "Sin diferencias" on a day that squares.
    EXPECT_EQ(codigo, 0) << salida.toStdString() << errores.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("Sin diferencias"))) << salida.toStdString();

    // Changing the payment's cash amount to 1 gives a "Monto distinto" difference and exit code 1;
    // the CSV line shows the payment's 12500.00.
    d.s.base.sql(QStringLiteral("update CAJA_DIARIA set IMPORTE_EFECTIVO = 1 where CODIGO_MOVIMIENTO = 9; commit;"));
    std::tie(codigo, salida, errores) = correr({QStringLiteral("--csv")});
    EXPECT_EQ(codigo, 1) << errores.toStdString();
    EXPECT_TRUE(salida.startsWith(QStringLiteral("tipo,diferencia,"))) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("diferencia,Monto distinto,ICE Telefonía,700001,22223333,12500.00")))
        << salida.toStdString();

    // A failed listing gives exit code 2 and the "No se cambió nada" text on stderr.
    d.s.red.falla(QStringLiteral("http500"), QStringLiteral("TransaccionesServicio"), {{"veces", "0"}});
    std::tie(codigo, salida, errores) = correr({});
    EXPECT_EQ(codigo, 2);
    EXPECT_TRUE(errores.contains(QStringLiteral("No se cambió nada"))) << errores.toStdString();
}

// The printable document: one line per difference, then per total, from the
// shipped template, with nothing the template names left unresolved.
TEST(Conciliacion, DocumentoConLaPlantillaDeLaTienda) {
    // Built by hand with no session, so only the template and the formatting are under test.
    ConciliacionDelDia c;
    c.dia = QDate(2026, 12, 12);
    c.diferencias.append({Clase::DesconocidoEnRed, QStringLiteral("ICE Telefonía"), QStringLiteral("799999"),
                          QStringLiteral("22229999"), Dinero::desdeColones(3000), QStringLiteral("detalle"),
                          QStringLiteral("llame")});
    c.totales.append({QStringLiteral("Caja diaria"), QStringLiteral("Total"), 1, Dinero::desdeColones(3000)});
    Reporte r;
    ASSERT_TRUE(prepararConciliacion(r, QStringLiteral(REDIXO_SOURCE_DIR "/reports/Red_Ixo_Conciliacion.fr3"), c));
    r.setMomento(QDateTime(c.dia, QTime(18, 0)));
    r.preparar();
    // One row for the difference and one for the total.
    ASSERT_EQ(r.filas(), 2);
    QStringList lineas;
    // For each row, every text object of every data band on every page is evaluated in template
    // order and joined with '|'; linea is the 1-based row number.
    for (int fila = 0; fila < r.filas(); ++fila) {
        QStringList celdas;
        for (const PaginaPlantilla& p : r.plantilla().paginas)
            for (const Banda& b : p.bandas)
                if (b.tipo == Banda::Tipo::Datos)
                    for (const ObjetoTexto& t : b.textos) {
                        Reporte::Contexto ctx;
                        ctx.fila = fila;
                        ctx.linea = fila + 1;
                        celdas << r.texto(t, ctx);
                    }
        lineas << celdas.join(QLatin1Char('|'));
    }
    // Amounts use comma grouping, the detail and the advice join as "detalle Qué hacer: llame",
    // and the total row shows "1 op." with an empty key.
    EXPECT_EQ(lineas, (QStringList{
                          QStringLiteral("En la tienda, desconocido en Red Ixó|ICE Telefonía|799999|22229999|3,000.00|"
                                         "detalle Qué hacer: llame"),
                          QStringLiteral("Total|Caja diaria|1 op.||3,000.00|"),
                      }));
    // The Dia variable is the day as dd/MM/yyyy.
    EXPECT_EQ(r.valorVariable(QStringLiteral("Dia")), QStringLiteral("12/12/2026"));
}
