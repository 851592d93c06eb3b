// The top-up operation end to end, headless: the scripted cashier, a real
// database and the network simulator. Every path of "Procesar" runs here.
#include "topup/VentaRecarga.h"
#include "SesionDePrueba.h"
#include "common/Errores.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"
#include "net/ConexionRedIxo.h"
#include "print/TicketRecarga.h"
#include "report/PresentadorReporte.h"
#include "report/Reporte.h"
#include "sesion/Sesion.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

#include "../net/ImprimeQString.h"
#include "../print/ApoyoImpresion.h"

inline void PrintTo(ResultadoRecarga::Desenlace d, std::ostream* os) {
    constexpr const char* nombres[] = {"Rechazada",    "SinConexion", "Exitosa",     "Fallida",
                                       "SinVerificar", "Consultada",  "NoRegistrada"};
    *os << nombres[static_cast<int>(d)];
}

namespace {
using Desenlace = ResultadoRecarga::Desenlace;

const QString kHora = QStringLiteral("12/12/26 10:30:00 - ");
const QString kImprimir = QStringLiteral("¿Desea imprimir el comprobante?");

// One value as isql prints it.
QString valor(const SesionDePrueba& s, const QString& select) {
    return s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
}

int cuenta(const SesionDePrueba& s, const QString& tablaYCondicion) {
    return valor(s, QStringLiteral("select count(*) from %1").arg(tablaYCondicion)).toInt();
}

int asientosRecarga(const SesionDePrueba& s) {
    return cuenta(s, QStringLiteral("CAJA_DIARIA where CODIGO_MOVIMIENTO = 8"));
}

qlonglong generador(const SesionDePrueba& s) {
    return valor(s, QStringLiteral("select gen_id(CONSECUTIVO_RECARGAS, 0) from RDB$DATABASE")).toLongLong();
}

// The journal row of a voucher, its columns joined by '|'.
QString diario(const SesionDePrueba& s, qlonglong comprobante) {
    return valor(
        s, QStringLiteral("select TIPO_TRANSACCION || '|' || coalesce(COD_SERVICIO, '<null>') || '|' || "
                          "coalesce(TELEFONO, '<null>') || '|' || MONTO || '|' || "
                          "cast(FECHA as date) || '|' || coalesce(RECARGA_ESTADO, '<null>') || '|' || "
                          "coalesce(USUARIO_LOGUEADO, '<null>') from TRANSACCIONES_RED_IXO "
                          "where COMPROBANTE = %1")
               .arg(comprobante));
}

int pedidosEnviados(const SimuladorRed& red, const QString& operacion = QStringLiteral("ProcesoGeneral")) {
    int n = 0;
    for (const auto& p : red.peticiones())
        n += p.toObject().value(QStringLiteral("operacion")).toString() == operacion;
    return n;
}

// An element of the last ProcesoGeneral request, whatever its prefix.
QString enviado(const SimuladorRed& red, const char* elemento) {
    const QString cuerpo =
        red.ultima(QStringLiteral("ProcesoGeneral")).value(QStringLiteral("cuerpo")).toString();
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)</").arg(QLatin1StringView(elemento)));
    return re.match(cuerpo).captured(1);
}

PedidoRecarga recarga(const QString& telefono, const QString& importe = QStringLiteral("1000"),
                      int servicio = 0) {
    PedidoRecarga p;
    p.operacion = PedidoRecarga::Recarga;
    p.servicio = servicio;
    p.importe = importe;
    p.telefono = telefono;
    return p;
}

PedidoRecarga consulta(int operacion, const QString& documento = {}) {
    PedidoRecarga p = recarga(QStringLiteral("88881111"));
    p.operacion = operacion;
    p.documento = documento;
    return p;
}

ResultadoRecarga procesar(SesionDePrueba& s, const PedidoRecarga& p, VentaRecarga* venta = nullptr) {
    VentaRecarga propia(*s.sesion, s.cajero());
    return (venta ? *venta : propia).ejecutar(p);
}

// The demo network without its credentials, so a test may give CONFIG the
// shop values a golden ticket was written with.
QString redSinCredenciales(const QTemporaryDir& dir) {
    QFile demo(QStringLiteral(REDIXO_SOURCE_DIR "/sim/data/demo.json"));
    EXPECT_TRUE(demo.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(demo.readAll()).object();
    o.remove(QStringLiteral("credenciales"));
    const QString ruta = dir.filePath(QStringLiteral("red.json"));
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(o).toJson());
    return ruta;
}
} // namespace

// What a top-up leaves behind, by the state the network gives it.
TEST(VentaRecarga, DesenlacePorEstado) {
    SesionDePrueba s;
    const struct {
        const char* telefono;
        const char* estado; // as journalled
        Desenlace desenlace;
    } casos[] = {
        {"88881234", "2", Desenlace::Exitosa},
        {"88880005", "5", Desenlace::Fallida},
        {"88880099", "99", Desenlace::Fallida},
        {"88880000", "0", Desenlace::Fallida}, // the answer carried no state
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.telefono);
        s.cajero().avisos.clear();
        const int asientosAntes = asientosRecarga(s);
        const bool exitosa = c.desenlace == Desenlace::Exitosa;
        if (exitosa) s.cajero().responder(kImprimir, false);

        VentaRecarga venta(*s.sesion, s.cajero());
        const ResultadoRecarga r = venta.ejecutar(recarga(QString::fromLatin1(c.telefono)));

        EXPECT_EQ(r.desenlace, c.desenlace);
        EXPECT_EQ(diario(s, venta.comprobante()),
                  QStringLiteral("Recarga|1|%1|1000.00|%2|%3|ana")
                      .arg(QLatin1StringView(c.telefono), QStringLiteral("2026-12-12"),
                           QLatin1StringView(c.estado)));
        EXPECT_EQ(r.comprobante, QString::number(venta.comprobante()));
        EXPECT_EQ(r.fecha, QStringLiteral("12/12/2026"));
        EXPECT_EQ(r.telefono, QString::fromLatin1(c.telefono));
        EXPECT_TRUE(r.vaciarResultados);
        EXPECT_EQ(s.cajero().lineas.mid(0, 2), (QStringList{kHora + QStringLiteral("Verificando conexión"),
                                                            kHora + QStringLiteral("Conexión exitosa")}));
        EXPECT_EQ(s.cajero().lineas.size(), 3);
        EXPECT_EQ(asientosRecarga(s), asientosAntes + (exitosa ? 1 : 0));
        if (exitosa) {
            EXPECT_EQ(s.cajero().aspecto, Aspecto::Exito);
            EXPECT_EQ(s.cajero().lineas.value(2), kHora + QStringLiteral("Recarga aplicada"));
            EXPECT_TRUE(s.cajero().avisos.empty());
            EXPECT_FALSE(r.reiniciarFormulario); // nothing printed
        } else {
            EXPECT_EQ(s.cajero().aspecto, Aspecto::Fallo);
            ASSERT_EQ(s.cajero().avisos.size(), 1u);
            EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Advertencia);
            EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Recarga Fallida"));
            EXPECT_EQ(s.cajero().avisos[0].texto, QStringLiteral("Ocurrió un error a la hora de realizar la "
                                                                 "recarga!\r\nRevise las recargas anteriores "
                                                                 "para más detalles."));
            EXPECT_TRUE(r.reiniciarFormulario);
        }
    }
    // Request as sent for the last one.
    EXPECT_EQ(enviado(s.red, "Operacion"), QStringLiteral("Recarga"));
    EXPECT_EQ(enviado(s.red, "Servicio"), QStringLiteral("1"));
    EXPECT_EQ(enviado(s.red, "Monto"), QStringLiteral("1000"));
    EXPECT_EQ(enviado(s.red, "Vendedor"), QStringLiteral("ana"));
    EXPECT_EQ(enviado(s.red, "Fecha"), QStringLiteral("12/12/2026"));
    EXPECT_EQ(enviado(s.red, "Documento"), QString::number(generador(s)));
}

// A successful top-up with the values of the golden ticket: the ledger entry,
// then the print question, the ticket and the drawer as the cashier chose.
TEST(VentaRecarga, ExitosaAsientaImprimeYAbreElCajon) {
    QTemporaryDir dir;
    SesionDePrueba s(momentoFijo(), redSinCredenciales(dir));
    s.base.sql(QStringLiteral("update CONFIG set RED_IXO_USUARIO = 'tienda01', RED_IXO_NOMBRE_ENTIDAD = "
                              "'Abarrotes José', ESTILO_ENC_1 = '', ESTILO_ENC_2 = '', MODELO_EPSON = "
                              "'TM-T 88'; commit;"));
    s.datos().TConfig.reabrir();
    s.terminal.UsuarioLogueado = QStringLiteral("Peña");
    const QByteArray anterior("ANTERIOR\r\n");
    const struct {
        const char* caso;
        bool imprimir, cajon;
        QByteArray puerto; // what the port file holds afterwards
        bool reinicia;
    } casos[] = {
        {"imprime, sin cajón", true, false, golden("recarga_simple.bin"), true},
        {"no imprime, cajón", false, true, golden("cajon_otro.bin"), false},
        // The port holds only the last cycle: the drawer pulse after the ticket.
        {"imprime y cajón", true, true, golden("cajon_otro.bin"), true},
        {"ni ticket ni cajón", false, false, anterior, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        s.base.sql(
            QStringLiteral("set generator CONSECUTIVO_RECARGAS to 4520; delete from CAJA_DIARIA; commit;"));
        QFile f(s.terminal.PuertoTicket);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(anterior);
        f.close();
        s.terminal.abreCajon = c.cajon;
        s.cajero().responder(kImprimir, c.imprimir);

        const ResultadoRecarga r = procesar(s, recarga(QStringLiteral("88887777")));

        EXPECT_EQ(r.desenlace, Desenlace::Exitosa);
        EXPECT_EQ(r.reiniciarFormulario, c.reinicia);
        EXPECT_TRUE(mismosBytes(leerArchivo(s.terminal.PuertoTicket), c.puerto));
        EXPECT_EQ(
            valor(s, QStringLiteral("select CODIGO_MOVIMIENTO || '|' || COMPROBANTE || '|' || "
                                    "IMPORTE_EFECTIVO || '|' || USUARIO || '|' || NRO_CAJA || '|' || "
                                    "cast(CONCEPTO as varchar(200)) from CAJA_DIARIA")),
            QStringLiteral("8|4521|1000.00|Peña|%1|Recarga Red Ixo, telefono: 88887777, Nº Comprobante: 4521")
                .arg(s.datos().TPuertos.texto(QStringLiteral("NRO_CAJA"))));
        EXPECT_TRUE(s.cajero().avisos.empty());
    }
}

namespace {
// Keeps the variables of the documents it is shown.
struct PresentadorVariables : PresentadorReporte {
    std::vector<std::map<QString, QString>> documentos;
    void mostrar(const Reporte& r) override {
        std::map<QString, QString>& d = documentos.emplace_back();
        for (const QString& v : r.variablesFijadas())
            d[v] = r.valorVariable(v);
    }
};

// PathReportes for one test.
struct CarpetaPlantillas {
    explicit CarpetaPlantillas(const QString& carpeta) { qputenv("PathReportes", carpeta.toUtf8()); }
    ~CarpetaPlantillas() { qunsetenv("PathReportes"); }
};
} // namespace

// A host that prints invoices instead of tickets: the graphical invoice gets
// the top-up's values, nothing reaches the port, and the form stays.
TEST(VentaRecarga, SinTicketLaFacturaGrafica) {
    SesionDePrueba s;
    s.terminal.EmiteTicket = false;
    PresentadorVariables facturas;
    s.sesion->setPresentadorReportes(&facturas);
    s.cajero().responder(kImprimir, true);
    const ResultadoRecarga r = procesar(s, recarga(QStringLiteral("70001234"), QStringLiteral("1500"), 1));
    ASSERT_EQ(facturas.documentos.size(), 1u);
    std::map<QString, QString>& f = facturas.documentos[0];
    EXPECT_EQ(f["Telefonica"], QStringLiteral("Tuyo Prepago"));
    EXPECT_EQ(f["Monto"], QStringLiteral("1500"));
    EXPECT_EQ(f["Telefono"], QStringLiteral("70001234"));
    EXPECT_EQ(f["Comprobante"], r.comprobante);
    EXPECT_EQ(f["Usuario_Logueado"], QStringLiteral("ana"));
    EXPECT_EQ(f["Fecha"] + QLatin1Char(' ') + f["Hora"],
              s.reloj.ahora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    EXPECT_FALSE(QFile::exists(s.terminal.PuertoTicket));
    EXPECT_FALSE(r.reiniciarFormulario);
    EXPECT_TRUE(s.cajero().avisos.empty());
}

// An invoice template that cannot be used is told; the top-up, its journal
// row and its ledger entry stand, and the drawer still opens.
TEST(VentaRecarga, FacturaQueNoSePuedeHacerSeInforma) {
    SesionDePrueba s;
    s.terminal.EmiteTicket = false;
    s.terminal.abreCajon = true;
    QFile plantilla(s.base.carpeta() + QStringLiteral("/Red_Ixo_Factura_Grafica.fr3"));
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly));
    plantilla.write("<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxColumnHeader "
                    "Name=\"G\"/></TfrxReportPage></TfrxReport>");
    plantilla.close();
    CarpetaPlantillas carpeta(s.base.carpeta() + QLatin1Char('/'));
    PresentadorVariables facturas;
    s.sesion->setPresentadorReportes(&facturas);
    s.cajero().responder(kImprimir, true);
    VentaRecarga venta(*s.sesion, s.cajero());
    const ResultadoRecarga r = venta.ejecutar(recarga(QStringLiteral("88881234")));
    EXPECT_EQ(r.desenlace, Desenlace::Exitosa);
    EXPECT_TRUE(facturas.documentos.empty());
    EXPECT_TRUE(diario(s, venta.comprobante()).startsWith(QStringLiteral("Recarga|1|88881234|1000.00|")));
    EXPECT_EQ(asientosRecarga(s), 1);
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Error);
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(plantilla.fileName()))
        << s.cajero().avisos[0].texto.toStdString();
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QLatin1String("TfrxColumnHeader")));
    // No ticket went out; the drawer pulse did.
    EXPECT_TRUE(leerArchivo(s.terminal.PuertoTicket).startsWith(QByteArray("\x1bp\0", 3)));
}

// The printer fails after the top-up went through: the journal row and the
// ledger entry stay, the cashier sees the port's error, the drawer stays shut
// and the form keeps its values.
TEST(VentaRecarga, ImpresoraQueFallaNoDeshaceLaRecarga) {
    SesionDePrueba s;
    s.terminal.PuertoTicket = s.base.carpeta() + QStringLiteral("/no-existe/ticket.prn");
    s.terminal.abreCajon = true;
    s.cajero().responder(kImprimir, true);
    VentaRecarga venta(*s.sesion, s.cajero());
    const ResultadoRecarga r = venta.ejecutar(recarga(QStringLiteral("88881234")));
    EXPECT_EQ(r.desenlace, Desenlace::Exitosa);
    EXPECT_FALSE(r.reiniciarFormulario);
    EXPECT_TRUE(diario(s, venta.comprobante()).startsWith(QStringLiteral("Recarga|1|88881234|1000.00|")));
    EXPECT_EQ(asientosRecarga(s), 1);
    // One message: the ticket's. A drawer pulse would have failed on the same port.
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Error);
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(s.terminal.PuertoTicket))
        << s.cajero().avisos[0].texto.toStdString();
}

TEST(VentaRecarga, ValidacionDelFormulario) {
    SesionDePrueba s;
    const QString monto = QStringLiteral("Error en el Monto de la Recarga");
    const QString fueraDeRango = QStringLiteral("El monto a recargar debe ser entre ¢100 y ¢25000 colones.");
    const QString telefono = QStringLiteral("Error en el número de telefono.");
    const struct {
        const char* caso;
        PedidoRecarga pedido;
        QString titulo; // empty: accepted and sent
        QString texto;  // the whole text, or a part of it that must appear
    } casos[] = {
        {"99", recarga(QStringLiteral("88881234"), QStringLiteral("99")), monto, fueraDeRango},
        {"25001", recarga(QStringLiteral("88881234"), QStringLiteral("25001")), monto, fueraDeRango},
        {"100", recarga(QStringLiteral("88881234"), QStringLiteral("100")), {}, {}},
        {"25000", recarga(QStringLiteral("88881234"), QStringLiteral("25000")), {}, {}},
        {"Libre sin tocar", recarga(QStringLiteral("88881234"), QStringLiteral("Libre")), monto,
         QStringLiteral("\"Libre\"")},
        {"vacío", recarga(QStringLiteral("88881234"), QString()), monto, QStringLiteral("Falta el monto")},
        {"letras", recarga(QStringLiteral("88881234"), QStringLiteral("mil")), monto,
         QStringLiteral("\"mil\"")},
        {"decimales", recarga(QStringLiteral("88881234"), QStringLiteral("1000.50")), monto,
         QStringLiteral("\"1000.50\"")},
        {"teléfono vacío", recarga(QString()), telefono,
         QStringLiteral("Faltan datos para realizar la operación.")},
        {"teléfono con guion", recarga(QStringLiteral("8888-1234")), telefono,
         QStringLiteral("\"8888-1234\"")},
        {"reconsulta sin comprobante", consulta(PedidoRecarga::Reconsulta), QStringLiteral("Atención"),
         QStringLiteral("Debe ingresar un comprobante.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        s.cajero().avisos.clear();
        s.red.borrarLog();
        const qlonglong numero = generador(s);
        const int filas = cuenta(s, QStringLiteral("TRANSACCIONES_RED_IXO"));
        const bool aceptado = c.titulo.isEmpty();
        if (aceptado) s.cajero().responder(kImprimir, false);

        const ResultadoRecarga r = procesar(s, c.pedido);

        if (aceptado) {
            EXPECT_EQ(r.desenlace, Desenlace::Exitosa);
            EXPECT_EQ(enviado(s.red, "Monto"), c.pedido.importe);
            EXPECT_EQ(generador(s), numero + 1);
            continue;
        }
        EXPECT_EQ(r.desenlace, Desenlace::Rechazada);
        ASSERT_EQ(s.cajero().avisos.size(), 1u);
        EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Advertencia);
        EXPECT_EQ(s.cajero().avisos[0].titulo, c.titulo);
        EXPECT_TRUE(s.cajero().avisos[0].texto.contains(c.texto)) << s.cajero().avisos[0].texto.toStdString();
        EXPECT_FALSE(r.vaciarResultados);
        EXPECT_TRUE(s.red.peticiones().isEmpty()); // not even the Ping
        EXPECT_EQ(generador(s), numero);
        EXPECT_EQ(cuenta(s, QStringLiteral("TRANSACCIONES_RED_IXO")), filas);
    }
}

// A carrier typed into the box that matches no item goes out as "0"; the
// network refuses it and the refusal is journalled.
TEST(VentaRecarga, OperadorEscritoSinCoincidenciaViajaComoCero) {
    SesionDePrueba s;
    VentaRecarga venta(*s.sesion, s.cajero());
    const ResultadoRecarga r =
        venta.ejecutar(recarga(QStringLiteral("88881234"), QStringLiteral("1000"), -1));
    EXPECT_EQ(enviado(s.red, "Servicio"), QStringLiteral("0"));
    EXPECT_EQ(r.desenlace, Desenlace::Fallida);
    EXPECT_TRUE(diario(s, venta.comprobante()).startsWith(QStringLiteral("Recarga|0|88881234|")));
    EXPECT_EQ(asientosRecarga(s), 0);
}

// Re-query: the state line shows the network's date, the journal keeps the
// day of the re-query; no ledger entry, no ticket, even for state 2.
TEST(VentaRecarga, Reconsulta) {
    SesionDePrueba s;
    const qlonglong numero = generador(s);
    VentaRecarga venta(*s.sesion, s.cajero());
    const ResultadoRecarga r = venta.ejecutar(consulta(PedidoRecarga::Reconsulta, QStringLiteral("900")));
    EXPECT_EQ(r.desenlace, Desenlace::Consultada);
    EXPECT_EQ(venta.comprobante(), 0);
    EXPECT_EQ(generador(s), numero);
    EXPECT_EQ(enviado(s.red, "Operacion"), QStringLiteral("Reconsulta"));
    EXPECT_EQ(enviado(s.red, "Documento"), QStringLiteral("900"));
    EXPECT_EQ(enviado(s.red, "Monto"), QStringLiteral("0"));
    const QString detalle =
        valor(s, QStringLiteral("select RECARGA_DETALLE from TRANSACCIONES_RED_IXO where COMPROBANTE = 900"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}  2- ") +
                                   QRegularExpression::escape(detalle) + QLatin1Char('$'))
                    .match(r.estado)
                    .hasMatch())
        << r.estado.toStdString();
    EXPECT_EQ(r.comprobante, QStringLiteral("0"));
    EXPECT_EQ(diario(s, 900), QStringLiteral("Reconsulta|1|88887777|2000.00|2026-12-12|2|ana"));
    EXPECT_EQ(asientosRecarga(s), 0);
    EXPECT_EQ(s.cajero().aspecto, Aspecto::Neutro);
    EXPECT_TRUE(s.cajero().avisos.empty());
    EXPECT_TRUE(s.cajero().preguntas.isEmpty());
}

// Balance: the hidden carrier and phone still travel, voucher and amount "0";
// the balance shows in the voucher box too.
TEST(VentaRecarga, ConsultaSaldo) {
    SesionDePrueba s;
    PedidoRecarga p = consulta(PedidoRecarga::ConsultaSaldo);
    p.servicio = 2;
    const ResultadoRecarga r = procesar(s, p);
    EXPECT_EQ(r.desenlace, Desenlace::Consultada);
    EXPECT_EQ(enviado(s.red, "Operacion"), QStringLiteral("Saldo"));
    EXPECT_EQ(enviado(s.red, "Servicio"), QStringLiteral("3"));
    EXPECT_EQ(enviado(s.red, "Telefono"), QStringLiteral("88881111"));
    EXPECT_EQ(enviado(s.red, "Documento"), QStringLiteral("0"));
    EXPECT_EQ(enviado(s.red, "Monto"), QStringLiteral("0"));
    EXPECT_EQ(r.saldo, QStringLiteral("250000.00"));
    EXPECT_EQ(r.documento, QStringLiteral("250000.00"));
    EXPECT_EQ(
        valor(s, QStringLiteral("select TIPO_TRANSACCION || '|' || COMPROBANTE || '|' || MONTO || '|' || "
                                "SALDO from TRANSACCIONES_RED_IXO")),
        QStringLiteral("Saldo|0|0.00|250000.00"));
    EXPECT_EQ(asientosRecarga(s), 0);
}

// Without a POS user (or without this computer's till) a top-up could not be
// booked: refused before a number is drawn or anything is sent.
TEST(VentaRecarga, SinUsuarioNoSeEnviaNada) {
    SesionDePrueba s;
    s.terminal.UsuarioLogueado.clear();
    const qlonglong numero = generador(s);
    const ResultadoRecarga r = procesar(s, recarga(QStringLiteral("88881234")));
    EXPECT_EQ(r.desenlace, Desenlace::Rechazada);
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Caja Diaria"));
    EXPECT_TRUE(s.red.peticiones().isEmpty());
    EXPECT_EQ(generador(s), numero);
    EXPECT_EQ(cuenta(s, QStringLiteral("TRANSACCIONES_RED_IXO")), 0);
}

// The network fails before the request goes out: the fixed texts, nothing
// journalled; the voucher drawn is lost, so later numbers leave a gap.
TEST(VentaRecarga, FallaAntesDeEnviarNoGuardaNada) {
    SesionDePrueba s;
    const struct {
        const char* falla;
        const char* operacion;
        const char* veces;
    } casos[] = {
        {"http500", "Ping", "1"},
        {"pong-otro", "Ping", "1"},
        {"pong-prefijo", "Ping", "1"},
        {"cortar", "Ping", "2"},
        {"wsdl-malo", "wsdl", "1"},
        {"wsdl-sin-direccion", "wsdl", "1"},
        {"", "", ""}, // nobody listens at the description's address
    };
    const qlonglong primero = generador(s) + 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falla);
        s.cajero().avisos.clear();
        s.red.borrarLog();
        if (*c.falla)
            s.red.falla(QString::fromLatin1(c.falla), QString::fromLatin1(c.operacion),
                        {{QStringLiteral("veces"), QString::fromLatin1(c.veces)}});
        else
            s.base.sql(QStringLiteral("update CONFIG set RED_IXO_URL_CONEXION = "
                                      "'http://127.0.0.1:1/recargas?wsdl'; commit;"));
        s.datos().TConfig.reabrir();

        const ResultadoRecarga r = procesar(s, recarga(QStringLiteral("88881234")));

        EXPECT_EQ(r.desenlace, Desenlace::SinConexion);
        EXPECT_EQ(s.cajero().lineas, (QStringList{kHora + QStringLiteral("Verificando conexión"),
                                                  kHora + QStringLiteral("Sistema no disponible")}));
        ASSERT_EQ(s.cajero().avisos.size(), 1u);
        EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Ninguno);
        EXPECT_EQ(s.cajero().avisos[0].texto, mensajeRevisarConexion());
        EXPECT_EQ(pedidosEnviados(s.red), 0);
        s.red.sinFallas();
    }
    EXPECT_EQ(cuenta(s, QStringLiteral("TRANSACCIONES_RED_IXO")), 0);

    // Back on line: the next top-up gets the next number, after the gap.
    s.base.sql(
        QStringLiteral("update CONFIG set RED_IXO_URL_CONEXION = '%1'; commit;").arg(s.red.urlRecargas()));
    s.datos().TConfig.reabrir();
    s.cajero().responder(kImprimir, false);
    VentaRecarga venta(*s.sesion, s.cajero());
    venta.ejecutar(recarga(QStringLiteral("88881234")));
    EXPECT_EQ(venta.comprobante(), primero + qlonglong(std::size(casos)));
    EXPECT_EQ(
        valor(s, QStringLiteral("select count(*) || '|' || max(COMPROBANTE) from TRANSACCIONES_RED_IXO")),
        QStringLiteral("1|%1").arg(venta.comprobante()));
}

// Once the request may have reached the network and no answer that can be
// journalled came back, the top-up may have been applied: it is journalled as
// not verified, sent once only, and the cashier is told to re-query it.
TEST(VentaRecarga, SinRespuestaQuedaSinVerificar) {
    SesionDePrueba s;
    const struct {
        const char* falla;
        QMap<QString, QString> parametros;
    } casos[] = {
        {"http500", {}},
        {"fallo-soap", {}},
        {"http-estado", {}},
        {"html", {}},
        {"texto-plano", {}},
        {"xml-malo", {}},
        {"vacio", {}},
        // libcurl sends again on a reused connection that closes unanswered;
        // the second send must not happen.
        {"cortar", {{QStringLiteral("veces"), QStringLiteral("2")}}},
        // Answers that came back but cannot be journalled.
        {"sin-elementos", {}},
        {"no-numerico", {}},
        {"no-numerico",
         {{QStringLiteral("elementos"), QStringLiteral("RecargaEstado")},
          {QStringLiteral("valor"), QStringLiteral("2b")}}},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(n) + " " + c.falla);
        s.cajero().avisos.clear();
        s.red.borrarLog();
        s.red.falla(QString::fromLatin1(c.falla), QStringLiteral("ProcesoGeneral"), c.parametros);
        const QString telefono = QStringLiteral("8888%1").arg(1000 + n++);

        VentaRecarga venta(*s.sesion, s.cajero());
        const ResultadoRecarga r = venta.ejecutar(recarga(telefono, QStringLiteral("2000"), 1));

        EXPECT_EQ(r.desenlace, Desenlace::SinVerificar);
        EXPECT_EQ(pedidosEnviados(s.red), 1);
        EXPECT_EQ(diario(s, venta.comprobante()),
                  QStringLiteral("Recarga|2|%1|2000.00|2026-12-12|99|ana").arg(telefono));
        EXPECT_EQ(r.comprobante, QString::number(venta.comprobante()));
        EXPECT_EQ(r.estado, QStringLiteral("Sin Verificar"));
        EXPECT_FALSE(r.reiniciarFormulario);
        EXPECT_EQ(s.cajero().aspecto, Aspecto::Fallo);
        ASSERT_EQ(s.cajero().avisos.size(), 1u);
        EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Recarga Sin Verificar"));
        EXPECT_TRUE(s.cajero().avisos[0].texto.contains(
            QStringLiteral("\"Reconsulta\" con el comprobante %1").arg(venta.comprobante())))
            << s.cajero().avisos[0].texto.toStdString();
        EXPECT_TRUE(s.cajero().lineas.last().contains(QString::number(venta.comprobante())));
        s.red.sinFallas();
    }
    EXPECT_EQ(asientosRecarga(s), 0);
    EXPECT_TRUE(s.cajero().preguntas.isEmpty());
    EXPECT_FALSE(QFile::exists(s.terminal.PuertoTicket));
}

// The network applies the top-up and answers too late. Journalled as not
// verified; the re-query the cashier is told to make finds it applied.
TEST(VentaRecarga, AplicadaSinRespuestaATiempoSeReconsulta) {
    SesionDePrueba s;
    s.sesion->HTTPRIO1_Recargas().setSegundosInactividad(1);
    s.red.falla(QStringLiteral("lento"), QStringLiteral("ProcesoGeneral"),
                {{QStringLiteral("ms"), QStringLiteral("3000")}});
    VentaRecarga venta(*s.sesion, s.cajero());
    EXPECT_EQ(venta.ejecutar(recarga(QStringLiteral("88884444"))).desenlace, Desenlace::SinVerificar);
    const qlonglong numero = venta.comprobante();
    EXPECT_TRUE(diario(s, numero).endsWith(QStringLiteral("|99|ana")));
    EXPECT_EQ(pedidosEnviados(s.red), 1);
    EXPECT_EQ(asientosRecarga(s), 0);

    s.sesion->HTTPRIO1_Recargas().setSegundosInactividad(60);
    s.cajero().responder(kImprimir, false);
    const ResultadoRecarga r = venta.ejecutar(consulta(PedidoRecarga::Reconsulta, QString::number(numero)));
    EXPECT_EQ(r.desenlace, Desenlace::Consultada);
    EXPECT_EQ(asientosRecarga(s), 1); // settled: booked now
    EXPECT_TRUE(r.estado.contains(QStringLiteral("  2- "))) << r.estado.toStdString();
    EXPECT_EQ(
        cuenta(s, QStringLiteral("TRANSACCIONES_RED_IXO where COMPROBANTE = %1 and RECARGA_ESTADO = 2 and "
                                 "TIPO_TRANSACCION = 'Reconsulta'")
                      .arg(numero)),
        1);
    EXPECT_EQ(pedidosEnviados(s.red), 2);
}

// Queries move no money: a failed exchange is the fixed texts and nothing
// stored; an answer that cannot be journalled is an error and nothing stored,
// then or at the next post.
TEST(VentaRecarga, ConsultasSinRespuestaNoGuardanNada) {
    SesionDePrueba s;
    s.red.falla(QStringLiteral("http500"), QStringLiteral("ProcesoGeneral"));
    ResultadoRecarga r = procesar(s, consulta(PedidoRecarga::Reconsulta, QStringLiteral("900")));
    EXPECT_EQ(r.desenlace, Desenlace::SinConexion);
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].texto, mensajeRevisarConexion());
    EXPECT_EQ(s.cajero().lineas.last(),
              kHora + QStringLiteral("Error de conexión, no se puede continuar con la operación"));

    s.cajero().avisos.clear();
    s.red.falla(QStringLiteral("no-numerico"), QStringLiteral("ProcesoGeneral"),
                {{QStringLiteral("elementos"), QStringLiteral("Saldo")},
                 {QStringLiteral("valor"), QStringLiteral("mucho")}});
    r = procesar(s, consulta(PedidoRecarga::ConsultaSaldo));
    EXPECT_EQ(r.desenlace, Desenlace::NoRegistrada);
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Error);
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("Saldo")));
    EXPECT_TRUE(s.cajero().avisos[0].texto.contains(QStringLiteral("\"mucho\"")));
    EXPECT_EQ(cuenta(s, QStringLiteral("TRANSACCIONES_RED_IXO")), 0);
    EXPECT_EQ(s.datos().TTransacciones.estado(), ConjuntoDatos::Estado::Navegando);

    // The next journalled answer is the only row there is.
    r = procesar(s, consulta(PedidoRecarga::ConsultaSaldo));
    EXPECT_EQ(r.desenlace, Desenlace::Consultada);
    EXPECT_EQ(valor(s, QStringLiteral("select count(*) || '|' || min(SALDO) from TRANSACCIONES_RED_IXO")),
              QStringLiteral("1|250000.00"));
}

// An answer holding ErrorDes twice: the log shows the last one.
TEST(VentaRecarga, ErrorDesRepetidoSeRegistraElUltimo) {
    SesionDePrueba s;
    s.red.falla(QStringLiteral("duplicado"), QStringLiteral("ProcesoGeneral"),
                {{QStringLiteral("elementos"), QStringLiteral("ErrorDes")},
                 {QStringLiteral("valor"), QStringLiteral("el último")}});
    procesar(s, consulta(PedidoRecarga::ConsultaSaldo));
    EXPECT_EQ(s.cajero().lineas.last(), kHora + QStringLiteral("el último"));
}

namespace {
// The cash entries of a voucher.
int asientosDe(const SesionDePrueba& s, qlonglong comprobante) {
    return cuenta(
        s, QStringLiteral("CAJA_DIARIA where CODIGO_MOVIMIENTO = 8 and COMPROBANTE = '%1'").arg(comprobante));
}

QString marcaLiquidacion(const SesionDePrueba& s, qlonglong comprobante) {
    return valor(s,
                 QStringLiteral("select coalesce(COD_OPERACION, '<null>') from TRANSACCIONES_RED_IXO where "
                                "COMPROBANTE = %1 and TIPO_TRANSACCION = 'Recarga'")
                     .arg(comprobante));
}

// A data-module connection of its own over the same database: a restart, or
// another till.
struct OtraCaja {
    ModuloDePrueba modulo;
    Terminal terminal;
    std::unique_ptr<Sesion> sesion;
    OtraCaja(SesionDePrueba& s) : modulo(s.base) {
        terminal = s.terminal;
        CargarConfiguracionPuertos(modulo.d);
        sesion = std::make_unique<Sesion>(modulo.d, terminal, &s.reloj);
    }
};
} // namespace

// The network confirmed the top-up (state 2) but its journal row cannot be
// written as it came: the cash entry is booked all the same and the cashier
// hears what could not be stored; when the ledger fails too, what to book by hand.
TEST(VentaRecarga, ConfirmadaSeAsientaAunqueElDiarioFalle) {
    SesionDePrueba s;

    // An output that does not convert: the row keeps what was sent, state 2.
    s.red.falla(QStringLiteral("no-numerico"), QStringLiteral("ProcesoGeneral"),
                {{QStringLiteral("elementos"), QStringLiteral("Fecha")},
                 {QStringLiteral("valor"), QStringLiteral("31/02/2026")}});
    s.cajero().responder(kImprimir, false);
    VentaRecarga venta(*s.sesion, s.cajero());
    ResultadoRecarga r = venta.ejecutar(recarga(QStringLiteral("88882001")));
    EXPECT_EQ(r.desenlace, Desenlace::Exitosa);
    EXPECT_EQ(diario(s, venta.comprobante()), QStringLiteral("Recarga|1|88882001|1000.00|2026-12-12|2|ana"));
    EXPECT_EQ(asientosDe(s, venta.comprobante()), 1);
    EXPECT_TRUE(s.cajero().avisos.empty());
    EXPECT_TRUE(s.cajero().lineas.join('\n').contains(QStringLiteral("31/02/2026")));

    // The journal takes the row written ahead but refuses the answer's: the
    // row written ahead stays (a re-query settles it) and the cash is booked.
    s.base.sql(QStringLiteral(
        "create exception DIARIO_NO 'Diario lleno'; commit;"
        "set term ^; create trigger DIARIO_NO for TRANSACCIONES_RED_IXO before insert as begin "
        "if (new.RECARGA_ESTADO = 2) then exception DIARIO_NO; end^ set term ;^ "
        "grant usage on exception DIARIO_NO to KORVANTE; commit;"));
    s.cajero().responder(kImprimir, false);
    r = venta.ejecutar(recarga(QStringLiteral("88882002")));
    EXPECT_EQ(r.desenlace, Desenlace::Exitosa);
    EXPECT_EQ(asientosDe(s, venta.comprobante()), 1);
    EXPECT_EQ(diario(s, venta.comprobante()), QStringLiteral("Recarga|1|88882002|1000.00|2026-12-12|99|ana"));
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    QString texto = s.cajero().avisos[0].texto;
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("La recarga del comprobante %1 (teléfono 88882002, ¢1,000.00) se "
                                        "aplicó en Red Ixó.")
                             .arg(venta.comprobante())))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("No se pudo guardar en el historial"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("quedó registrado en caja diaria"))) << texto.toStdString();

    // The ledger refuses too: collect and book by hand, with voucher, phone, amount.
    s.base.sql(QStringLiteral(
        "create exception CAJA_CERRADA 'La caja esta cerrada'; commit;"
        "set term ^; create trigger CAJA_NO for CAJA_DIARIA before insert as begin "
        "exception CAJA_CERRADA; end^ set term ;^ grant usage on exception CAJA_CERRADA to KORVANTE; "
        "commit;"));
    s.cajero().avisos.clear();
    s.cajero().responder(kImprimir, false);
    r = venta.ejecutar(recarga(QStringLiteral("88882003"), QStringLiteral("2500")));
    EXPECT_EQ(r.desenlace, Desenlace::Exitosa);
    EXPECT_EQ(asientosDe(s, venta.comprobante()), 0);
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    texto = s.cajero().avisos[0].texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("La caja esta cerrada"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cobre ¢2,500.00. Caja diaria no lo registró: cuando esté "
                                              "disponible, haga una \"Reconsulta\" con el comprobante %1 "
                                              "(teléfono 88882003)")
                                   .arg(venta.comprobante())))
        << texto.toStdString();
    EXPECT_EQ(pedidosEnviados(s.red), 3);

    // The journal refuses even the row written ahead: nothing goes out.
    s.base.sql(QStringLiteral("set generator GEN_TRANSACCIONES_RED_IXO_ID to 32767; commit;"));
    s.cajero().avisos.clear();
    r = venta.ejecutar(recarga(QStringLiteral("88882004")));
    EXPECT_EQ(r.desenlace, Desenlace::Rechazada);
    ASSERT_EQ(s.cajero().avisos.size(), 1u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Recarga no enviada"));
    EXPECT_EQ(pedidosEnviados(s.red), 3);
}

// A top-up left unverified: the same phone gets no new top-up until its voucher
// is re-queried; the re-query that finds it applied books it exactly once,
// whatever re-queries, tills or restarts follow.
TEST(VentaRecarga, SinVerificarSeLiquidaUnaSolaVez) {
    SesionDePrueba s;
    VentaRecarga venta(*s.sesion, s.cajero());
    ASSERT_EQ(venta.ejecutar(recarga(QStringLiteral("88880099"))).desenlace, Desenlace::Fallida);
    const qlonglong numero = venta.comprobante();
    EXPECT_EQ(asientosDe(s, numero), 0);
    EXPECT_EQ(marcaLiquidacion(s, numero), QStringLiteral("<null>"));

    // Another sale to the phone, here or on another till: nothing goes out.
    s.cajero().avisos.clear();
    OtraCaja otra(s);
    CajeroGuionado cajeroOtra;
    ResultadoRecarga r =
        VentaRecarga(*otra.sesion, cajeroOtra).ejecutar(recarga(QStringLiteral(" 88880099")));
    EXPECT_EQ(r.desenlace, Desenlace::Rechazada);
    EXPECT_EQ(pedidosEnviados(s.red), 1);
    ASSERT_EQ(cajeroOtra.avisos.size(), 1u);
    EXPECT_TRUE(cajeroOtra.avisos[0].texto.contains(
        QStringLiteral("\"Reconsulta\" con el comprobante %1").arg(numero)))
        << cajeroOtra.avisos[0].texto.toStdString();

    // The re-query finds it applied: booked, the ticket offered.
    s.cajero().responder(kImprimir, true);
    r = venta.ejecutar(consulta(PedidoRecarga::Reconsulta, QString::number(numero)));
    EXPECT_EQ(r.desenlace, Desenlace::Consultada);
    EXPECT_EQ(asientosDe(s, numero), 1);
    EXPECT_EQ(marcaLiquidacion(s, numero), QStringLiteral("2"));
    EXPECT_EQ(valor(s, QStringLiteral("select IMPORTE_EFECTIVO from CAJA_DIARIA where COMPROBANTE = '%1'")
                           .arg(numero)),
              QStringLiteral("1000.00"));
    EXPECT_TRUE(leerArchivo(s.terminal.PuertoTicket).contains("88880099"));
    EXPECT_EQ(s.cajero().aspecto, Aspecto::Exito);
    EXPECT_TRUE(s.cajero().lineas.last().contains(QStringLiteral("registrada en caja diaria")));

    // Again, and from the other till (a restart is the same: a new connection):
    // nothing more is booked, nothing asked.
    venta.ejecutar(consulta(PedidoRecarga::Reconsulta, QString::number(numero)));
    VentaRecarga(*otra.sesion, cajeroOtra)
        .ejecutar(consulta(PedidoRecarga::Reconsulta, QString::number(numero)));
    EXPECT_EQ(asientosDe(s, numero), 1);

    // Settled: the phone can be sold again.
    s.cajero().responder(kImprimir, false);
    EXPECT_EQ(venta.ejecutar(recarga(QStringLiteral("88880098"))).desenlace, Desenlace::Exitosa);
    VentaRecarga(*otra.sesion, cajeroOtra).ejecutar(recarga(QStringLiteral("88880099")));
    EXPECT_EQ(pedidosEnviados(s.red), 6);
}

// The network says the unverified voucher was not applied (refused, or not
// known to it): the row is closed, nothing booked, the phone free again.
TEST(VentaRecarga, SinVerificarNoAplicadaSeCierra) {
    SesionDePrueba s;
    // As a till whose answer never came back left them: 901 the network
    // refused, 555 it never received.
    s.base.sql(QStringLiteral(
        "insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, "
        "FECHA, "
        "RECARGA_ESTADO, USUARIO_LOGUEADO) values ('Recarga', 1, 88887001, 1000, 901, '2026-12-12 09:00', "
        "99, "
        "'ana'); insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, "
        "COMPROBANTE, FECHA, RECARGA_ESTADO, USUARIO_LOGUEADO) values ('Recarga', 1, 88887002, 1000, 555, "
        "'2026-12-12 09:00', 99, 'ana'); commit;"));
    VentaRecarga venta(*s.sesion, s.cajero());
    for (qlonglong numero : {901, 555}) {
        SCOPED_TRACE(numero);
        s.cajero().avisos.clear();
        venta.ejecutar(consulta(PedidoRecarga::Reconsulta, QString::number(numero)));
        EXPECT_EQ(marcaLiquidacion(s, numero), QStringLiteral("5"));
        ASSERT_EQ(s.cajero().avisos.size(), 1u);
        EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Recarga no aplicada"));
    }
    EXPECT_EQ(asientosRecarga(s), 0);
    s.cajero().responder(kImprimir, false);
    EXPECT_EQ(venta.ejecutar(recarga(QStringLiteral("88887001"))).desenlace, Desenlace::Exitosa);
}

// What the cashier typed is read once: the canonical amount and phone are
// what goes out, is journalled, booked and printed.
TEST(VentaRecarga, MontoYTelefonoSeEnvianComoSeLeen) {
    SesionDePrueba s;
    const struct {
        const char *importe, *telefono;
    } casos[] = {{"+1000", "88881234"}, {"01000", " 88881234"}, {"1000 ", "088881234"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        s.base.sql(QStringLiteral("delete from CAJA_DIARIA; commit;"));
        s.cajero().responder(kImprimir, true);
        VentaRecarga venta(*s.sesion, s.cajero());
        EXPECT_EQ(venta.ejecutar(recarga(QString::fromLatin1(c.telefono), QString::fromLatin1(c.importe)))
                      .desenlace,
                  Desenlace::Exitosa);
        EXPECT_EQ(enviado(s.red, "Monto"), QStringLiteral("1000"));
        EXPECT_EQ(enviado(s.red, "Telefono"), QStringLiteral("88881234"));
        EXPECT_EQ(valor(s, QStringLiteral("select cast(CONCEPTO as varchar(200)) from CAJA_DIARIA")),
                  QStringLiteral("Recarga Red Ixo, telefono: 88881234, Nº Comprobante: %1")
                      .arg(venta.comprobante()));
        const QByteArray ticket = leerArchivo(s.terminal.PuertoTicket);
        EXPECT_TRUE(ticket.contains("88881234")) << ticket.toStdString();
        EXPECT_FALSE(ticket.contains("+1000") || ticket.contains("01000")) << ticket.toStdString();
    }
}

// The result boxes: emptied once the form passed its check, filled before the
// print question (and before the failure message); the unverified row carries
// the moment of the attempt.
TEST(VentaRecarga, ResultadosAntesDeLaPreguntaYMomentoDelIntento) {
    SesionDePrueba s;
    struct Vista {
        bool vaciar;
        QString comprobante;
        qsizetype preguntas, avisos;
    };
    std::vector<Vista> vistas;
    VentaRecarga venta(*s.sesion, s.cajero());
    venta.setAlMostrar([&](const ResultadoRecarga& r) {
        vistas.push_back({r.vaciarResultados, r.comprobante, s.cajero().preguntas.size(),
                          qsizetype(s.cajero().avisos.size())});
    });
    s.cajero().responder(kImprimir, false);
    venta.ejecutar(recarga(QStringLiteral("88881234")));
    ASSERT_GE(vistas.size(), 2u);
    EXPECT_TRUE(vistas.front().vaciar);
    EXPECT_TRUE(vistas.front().comprobante.isEmpty());
    EXPECT_EQ(vistas.back().comprobante, QString::number(venta.comprobante()));
    EXPECT_EQ(vistas.back().preguntas, 0);

    vistas.clear();
    venta.ejecutar(recarga(QStringLiteral("88880005")));
    ASSERT_FALSE(vistas.empty());
    EXPECT_EQ(vistas.back().comprobante, QString::number(venta.comprobante()));
    EXPECT_EQ(vistas.back().avisos, 0);

    s.red.falla(QStringLiteral("cortar"), QStringLiteral("ProcesoGeneral"),
                {{QStringLiteral("veces"), QStringLiteral("2")}});
    venta.ejecutar(recarga(QStringLiteral("88886000")));
    EXPECT_EQ(valor(s, QStringLiteral("select FECHA from TRANSACCIONES_RED_IXO where COMPROBANTE = %1")
                           .arg(venta.comprobante())),
              QStringLiteral("2026-12-12 10:30:00.0000"));
}
