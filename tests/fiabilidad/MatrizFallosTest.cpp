// Every money operation (a top-up, a bill payment, a reversal) against every
// fault it can meet, one case each: the network refusing or failing on the
// way back, answers broken or missing their numbers, the database refusing
// the journal or the ledger or going away, the printer's port and the drawer
// failing. After each, what is unknown is settled as a cashier would (a
// re-query, "Reconsultar", "Revertir"), the module sells again, and the books
// are checked straight from the database and the network's own log.
#include "Cajero.h"
#include "Invariantes.h"
#include "SesionDePrueba.h"
#include "billpay/ProcesarCobro.h"
#include "billpay/SegundoPasoCobro.h"
#include "billpay/SeleccionRecibo.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "topup/VentaRecarga.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {
enum class Operacion { Recarga, Pago, Reversion };

// Gives the operation name the network simulator records for each kind of request. Reversion
// breaks out of the switch to the shared final return, so every path returns a name.
const char* nombreOperacion(Operacion o) {
    switch (o) {
    case Operacion::Recarga:
        return "ProcesoGeneral";
    case Operacion::Pago:
        return "PagarServicio";
    case Operacion::Reversion:
        break;
    }
    return "ReversarServicio";
}

// Runs one select through isql with headings and list layout off, so the output is just the value.
// The statement is passed without its semicolon. The result is trimmed so it compares directly
// with "0" or "1".
QString valor(const SesionDePrueba& s, const QString& select) {
    return s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
}

// Same query wrapping as valor, but returns one trimmed entry per non-blank output line. A query
// with no rows gives an empty list.
QStringList columna(const SesionDePrueba& s, const QString& select) {
    QStringList r;
    for (const QString& l : s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select))
                                .split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) r << l.trimmed();
    return r;
}

// Counts the requests in the simulator's log whose "operacion" field equals the given name. Each
// comparison adds 1 when true and 0 when false.
int enviados(const SimuladorRed& red, const char* operacion) {
    int n = 0;
    for (const auto& p : red.peticiones())
        n += p.toObject().value(QStringLiteral("operacion")).toString() == QLatin1StringView(operacion);
    return n;
}

// A trigger that refuses what `condicion` describes; `puestos` keeps its table
// for the removal.
void prohibir(const SesionDePrueba& s, QStringList& puestos, const QString& tabla, const QString& momento,
              const QString& condicion) {
    // The table is recorded before the trigger is created, so permitir drops one trigger per call.
    // The exception and the trigger are both named FALLA_<table>, so a table holds one refusing
    // trigger at a time. The grant lets the module's user KORVANTE raise the exception.
    puestos << tabla;
    s.base.sql(QStringLiteral("create exception FALLA_%1 'Falla inyectada en %1'; commit; set term ^; "
                              "create trigger FALLA_%1 for %1 %2 as begin if (%3) then exception FALLA_%1; "
                              "end^ set term ;^ grant usage on exception FALLA_%1 to KORVANTE; commit;")
                   .arg(tabla, momento, condicion));
}
// Drops only the triggers, not their exceptions. The list is emptied afterwards, so a second call
// does nothing.
void permitir(const SesionDePrueba& s, QStringList& puestos) {
    for (const QString& t : puestos)
        s.base.sql(QStringLiteral("drop trigger FALLA_%1; commit;").arg(t));
    puestos.clear();
}

// The module as the tests run it, restartable on the same database.
struct Modulo {
    SesionDePrueba s;
    CajeroTolerante cajero;
    QStringList prohibidas; // tables with a refusing trigger

    // Drops the session first, then builds a new module on the same database and opens a new
    // session for "ana". It is used only after the module's connections were deleted.
    void reiniciar() {
        s.sesion.reset();
        s.modulo = std::make_unique<ModuloDePrueba>(s.base);
        s.sesion = std::make_unique<Sesion>(s.datos(), s.terminal, &s.reloj);
        s.sesion->abrirPara(QStringLiteral("ana"));
    }

    // A top-up of 1000 to the given phone. The result is returned so the caller can check its
    // outcome.
    ResultadoRecarga recargar(const QString& telefono) {
        PedidoRecarga p;
        p.importe = QStringLiteral("1000");
        p.telefono = telefono;
        return VentaRecarga(*s.sesion, cajero).ejecutar(p);
    }
    // A re-query by voucher, as the cashier would make one. Its result is ignored: only its effect
    // on the books is checked later.
    void reconsultarRecarga(const QString& comprobante) {
        PedidoRecarga p;
        p.operacion = PedidoRecarga::Reconsulta;
        p.documento = comprobante;
        VentaRecarga(*s.sesion, cajero).ejecutar(p);
    }
    // A bill operation's lookup and the click on the first receipt listed.
    PedidoCobro elegir(int operacion, const QString& llave) {
        PedidoCobro p;
        p.operacion = operacion;
        p.llave = llave;
        // Each step takes the state the previous one returned, so the selection continues from the
        // lookup's state. The receipt taken is row 0 of TFiltraServicios.
        p.estado = ProcesarCobro(*s.sesion, cajero).ejecutar(p).estado;
        p.reciboSeleccionado = Recibo::deLaLista(s.datos().TFiltraServicios, 0);
        p.estado = SeleccionRecibo(*s.sesion, cajero).ejecutar(p).estado;
        return p;
    }
    void segundoPaso(const PedidoCobro& p) { SegundoPasoCobro(*s.sesion, cajero).ejecutar(p); }
};

// A named fault. cortaLaBase is set only for the lost-database case, where the test also runs a
// thread that deletes the module's connections.
struct Falla {
    const char* nombre;
    // Set up right before the money request; `op` names it at the network.
    std::function<void(Modulo&, const char* op)> preparar;
    bool cortaLaBase = false;
};

// Registers a fault of the given kind in the simulator for the named call. An empty parameter map
// leaves the simulator's own settings.
void red(Modulo& m, const char* nombre, const char* op, QMap<QString, QString> parametros = {}) {
    m.s.red.falla(QLatin1String(nombre), QLatin1String(op), parametros);
}

// The first three faults target the description and Ping calls, which are not the money request,
// so they ignore `op`. The others target the money request itself.
const Falla kFallas[] = {
    {"descripcion-inalcanzable",
     [](Modulo& m, const char*) {
         red(m, "http-estado", "wsdl", {{"veces", "0"}});
     }},
    {"ping-falla",
     [](Modulo& m, const char*) {
         red(m, "http500", "Ping", {{"veces", "0"}});
     }},
    {"ping-responde-otra-cosa",
     [](Modulo& m, const char*) {
         red(m, "pong-otro", "Ping", {{"veces", "0"}});
     }},
    {"rechazo-http500", [](Modulo& m, const char* op) { red(m, "http500", op); }},
    {"fallo-soap", [](Modulo& m, const char* op) { red(m, "fallo-soap", op); }},
    {"pagina-html", [](Modulo& m, const char* op) { red(m, "html", op); }},
    {"estado-503", [](Modulo& m, const char* op) { red(m, "http-estado", op); }},
    {"aplicada-y-conexion-cortada",
     [](Modulo& m, const char* op) {
         red(m, "cortar", op, {{"veces", "2"}});
     }},
    {"respuesta-cortada", [](Modulo& m, const char* op) { red(m, "xml-malo", op); }},
    {"respuesta-vacia", [](Modulo& m, const char* op) { red(m, "vacio", op); }},
    {"respuesta-sin-elementos", [](Modulo& m, const char* op) { red(m, "sin-elementos", op); }},
    {"respuesta-no-numerica", [](Modulo& m, const char* op) { red(m, "no-numerico", op); }},
    {"diario-rechaza-la-respuesta",
     [](Modulo& m, const char*) {
         // Journal inserts pass only with RECARGA_ESTADO 99, and the first setting of COD_ERROR on
         // a bill row is refused. The pending row can be written but its answer cannot.
         prohibir(m.s, m.prohibidas, QStringLiteral("TRANSACCIONES_RED_IXO"), QStringLiteral("before insert"),
                  QStringLiteral("new.RECARGA_ESTADO <> 99"));
         prohibir(m.s, m.prohibidas, QStringLiteral("SERVICIOS_REDIXO"), QStringLiteral("before update"),
                  QStringLiteral("old.COD_ERROR is null and new.COD_ERROR is not null"));
     }},
    {"base-perdida-con-la-respuesta-en-camino",
     [](Modulo& m, const char* op) {
         // The answer is held back 1500 ms so the cutting thread can drop the connections while it
         // is on its way. The trailing true sets cortaLaBase.
         red(m, "lento", op, {{"ms", "1500"}});
     },
     true},
    {"caja-rechaza",
     [](Modulo& m, const char*) {
         // The condition 1 = 1 makes every ledger insert or update fail.
         prohibir(m.s, m.prohibidas, QStringLiteral("CAJA_DIARIA"), QStringLiteral("before insert or update"),
                  QStringLiteral("1 = 1"));
     }},
    {"puerto-del-ticket-falla",
     [](Modulo& m, const char*) {
         // The ticket goes to a path inside a folder that does not exist, and the drawer is asked
         // to open.
         m.s.terminal.PuertoTicket = m.s.base.carpeta() + QStringLiteral("/no-existe/ticket.prn");
         m.s.terminal.abreCajon = true;
     }},
    {"cajon-falla",
     [](Modulo& m, const char*) {
         // No ticket is printed, so only the drawer's write to the missing path fails.
         m.s.terminal.EmiteTicket = false;
         m.s.terminal.PuertoTicket = m.s.base.carpeta() + QStringLiteral("/no-existe/cajon.prn");
         m.s.terminal.abreCajon = true;
     }},
};

struct Caso {
    Operacion operacion;
    const Falla* falla;
};

// The full cross product: 3 operations times 17 faults gives 51 cases. The pointers stay valid
// because kFallas has static storage.
std::vector<Caso> casos() {
    std::vector<Caso> c;
    for (Operacion o : {Operacion::Recarga, Operacion::Pago, Operacion::Reversion})
        for (const Falla& f : kFallas)
            c.push_back({o, &f});
    return c;
}

class MatrizFallos : public ::testing::TestWithParam<Caso> {};

// One line per case for the reliability summary, when asked for.
void resumir(const Revision& r) {
    const QString ruta = qEnvironmentVariable("REDIXO_RESUMEN_FIABILIDAD");
    if (ruta.isEmpty()) return;
    QFile f(ruta);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream(&f) << "matriz fallas=1 comprobaciones=" << r.comprobaciones
                    << " violaciones=" << r.violaciones.size() << '\n';
}
} // namespace

TEST_P(MatrizFallos, LosLibrosCuadran) {
    const Caso c = GetParam();
    Modulo m;
    const char* op = nombreOperacion(c.operacion);
    const QString llave = QStringLiteral("22223333");
    // A reversal needs an applied payment, so one is made before any fault is set. Exactly one
    // code-9 ledger row must exist before going on.
    if (c.operacion == Operacion::Reversion) {
        // The payment to reverse, made without faults.
        m.segundoPaso(m.elegir(PedidoCobro::Pago, llave));
        ASSERT_EQ(valor(m.s, QStringLiteral("select count(*) from CAJA_DIARIA where CODIGO_MOVIMIENTO = 9")),
                  QStringLiteral("1"));
    }
    // The lookup and the receipt selection run before the fault is prepared, so the fault meets
    // only the money request of the second step.
    PedidoCobro segundo;
    if (c.operacion != Operacion::Recarga)
        segundo =
            m.elegir(c.operacion == Operacion::Pago ? PedidoCobro::Pago : PedidoCobro::Reversion, llave);

    c.falla->preparar(m, op);
    // The thread polls up to 400 times at 10 ms, about 4 s, until a request named `op` appears or
    // listo is set. It then deletes every KORVANTE attachment, even if no request arrived.
    std::atomic<bool> listo = false;
    std::thread corte;
    if (c.falla->cortaLaBase)
        corte = std::thread([&] {
            // Once the request has reached the network, the module's connections go.
            for (int i = 0; i < 400 && !listo && enviados(m.s.red, op) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m.s.base.sql(QStringLiteral("delete from MON$ATTACHMENTS where MON$USER = 'KORVANTE'; commit;"));
        });
    // Whatever the fault, the operation must return without throwing. Its outcome is judged only
    // by the books afterwards.
    EXPECT_NO_THROW({
        if (c.operacion == Operacion::Recarga)
            m.recargar(QStringLiteral("88884321"));
        else
            m.segundoPaso(segundo);
    });
    // listo is set and the thread joined before the faults are cleared, so the cut cannot land on
    // the settlement below.
    listo = true;
    if (corte.joinable()) corte.join();

    // The fault goes away; a module whose connection was cut starts again.
    m.s.red.sinFallas();
    // The refusing triggers go first, so the settlement's re-queries can write the journal and the
    // ledger.
    permitir(m.s, m.prohibidas);
    m.s.terminal.PuertoTicket = m.s.base.carpeta() + QStringLiteral("/ticket.prn");
    m.s.terminal.EmiteTicket = true;
    m.s.terminal.abreCajon = false;
    if (c.falla->cortaLaBase) m.reiniciar();

    // Whatever is unknown is settled, as the cashier is told to.
    // Unverified top-ups, and applied ones the ledger missed.
    for (const QString& comprobante : columna(
             m.s, QStringLiteral("select COMPROBANTE from TRANSACCIONES_RED_IXO t where (RECARGA_ESTADO = 99 "
                                 "and COD_OPERACION is null) or (RECARGA_ESTADO = 2 and not exists (select 1 "
                                 "from CAJA_DIARIA c where c.CODIGO_MOVIMIENTO = 8 and c.COMPROBANTE = "
                                 "cast(t.COMPROBANTE as varchar(20))))")))
        m.reconsultarRecarga(comprobante);
    // Unknown payments, and payments or reversals the ledger missed.
    const QString revertido =
        QStringLiteral("exists (select 1 from SERVICIOS_REDIXO r where r.TIPO_TRANSACCION = 'Reversion' and "
                       "r.COD_ERROR = '00' and r.REFERENCIA = p.REFERENCIA)");
    // The subquery is left without its closing parenthesis. That way the reversed case below can
    // add a condition on the ledger row inside it before closing it. Ledger vouchers are compared
    // with leading zeros trimmed.
    const QString asiento = QStringLiteral("(select 1 from CAJA_DIARIA c where c.CODIGO_MOVIMIENTO = 9 and "
                                           "trim(leading '0' from c.COMPROBANTE) = p.REFERENCIA");
    // Counts applied payments that are either not reversed with no ledger row, or reversed while a
    // ledger row still has a non-zero IMPORTE_EFECTIVO.
    const bool cajaIncompleta =
        valor(m.s,
              QStringLiteral("select count(*) from SERVICIOS_REDIXO p where p.TIPO_TRANSACCION = 'Pago' and "
                             "p.COD_ERROR = '00' and ((not %1 and not exists %2)) or (%1 and exists %2 and "
                             "c.IMPORTE_EFECTIVO <> 0)))")
                  .arg(revertido, asiento)) != QLatin1String("0");
    // Either a ledger gap or a payment still without an answer triggers one re-query by key,
    // through both steps.
    if (cajaIncompleta ||
        valor(m.s, QStringLiteral("select count(*) from SERVICIOS_REDIXO where TIPO_TRANSACCION = 'Pago' and "
                                  "COD_ERROR is null")) != QLatin1String("0"))
        m.segundoPaso(m.elegir(PedidoCobro::Reconsulta, llave));
    // A reversal still without an answer is sent again, as "Revertir" would.
    if (valor(m.s,
              QStringLiteral("select count(*) from SERVICIOS_REDIXO where TIPO_TRANSACCION = 'Reversion' "
                             "and COD_ERROR is null")) != QLatin1String("0"))
        m.segundoPaso(m.elegir(PedidoCobro::Reversion, llave));

    // The module still sells.
    EXPECT_EQ(m.recargar(QStringLiteral("88885678")).desenlace, ResultadoRecarga::Desenlace::Exitosa)
        << m.cajero.avisos.join(QLatin1Char('\n')).toStdString();

    const Revision r = revisarInvariantes(m.s.base, m.s.red, *m.s.sesion);
    resumir(r);
    EXPECT_TRUE(r.violaciones.isEmpty()) << r.violaciones.join(QLatin1Char('\n')).toStdString() << "\n--\n"
                                         << m.cajero.avisos.join(QLatin1Char('\n')).toStdString();
    // Requiring more than 10 checks keeps a revision that checked nothing from passing.
    EXPECT_GT(r.comprobaciones, 10);
}

// The test name is the operation plus the fault's name, with hyphens turned into underscores
// because gtest names take only letters, digits and underscores. Example: Pago_cajon_falla.
INSTANTIATE_TEST_SUITE_P(Operaciones, MatrizFallos, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             std::string n = i.param.operacion == Operacion::Recarga ? "Recarga"
                                             : i.param.operacion == Operacion::Pago  ? "Pago"
                                                                                     : "Reversion";
                             for (const char* p = i.param.falla->nombre; *p; ++p)
                                 n += *p == '-' ? '_' : *p;
                             return n;
                         });
