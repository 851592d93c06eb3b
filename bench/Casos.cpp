// Every case of the module's performance table: each one times the module's
// own way and its floor (the same exchanges and statements with the bare
// libraries) alternately, and reports the medians and their ratio.
//
//   bench_casos [--rapido] [--casos 1,3,...] [--diarios DB] [--csv FILE]
//
// Needs the private Firebird server (REDIXO_FB_PORT) and, for case 2, the
// generated database of bench/generar-diarios.sh given with --diarios.
#include "Medicion.h"
#include "PisoCurl.h"
#include "PisoFirebird.h"

#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "MaquetaReporte.h"
#include "PintorReporte.h"
#include "SesionDePrueba.h"
#include "billpay/HistorialServicios.h"
#include "billpay/ReporteServicios.h"
#include "conciliacion/ConciliacionDia.h"
#include "data/TRDatos.h"
#include "modulo/DatosModulo.h"
#include "net/LectorRespuestas.h"
#include "report/Reporte.h"
#include "topup/HistorialRecargas.h"
#include "topup/VentaRecarga.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <libxml/parser.h>
#include <malloc.h>

#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

// Reads the Linux /proc/self/status file and takes the kB figures of VmRSS (resident now) and
// VmHWM (resident peak); simplified() collapses the padding so "VmRSS:   5120 kB" splits into
// name, number and unit. If the file cannot be opened, it returns a default Memoria.
Memoria memoriaProceso() {
    Memoria m;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return m;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QList<QByteArray> p = l.simplified().split(' ');
        if (p.size() < 2) continue;
        if (p[0] == "VmRSS:") m.residente = p[1].toLong();
        if (p[0] == "VmHWM:") m.pico = p[1].toLong();
    }
    return m;
}

namespace {

// Command-line options; repeticiones() gives 3 runs with --rapido and 9 without, and several cases
// double it.
struct Opciones {
    bool rapido = false;
    // By default all seven cases run; --casos replaces the list with comma-separated ids, which
    // are matched against Caso::id.
    QStringList casos{"1", "2", "3", "4", "5", "6", "7"};
    QString diarios; // the generated database (cases 2, 3 and 4)
    QString csv;
    int repeticiones() const { return rapido ? 3 : 9; }
};

// Used only to put the password back into replayed bodies, where the simulator's log masks it.
const QString kPassword = QStringLiteral("Ixó-2014"); // the demo network's (sim/README.md)
// The prompt text the scripted cashier is told to answer yes to before each top-up.
const QString kImprimir = QStringLiteral("¿Desea imprimir el comprobante?");

// Firebird connection string "server:path" for the bare client.
std::string base(const QString& ruta) {
    return (BaseDePrueba::servidor() + QLatin1Char(':') + ruta).toStdString();
}

// datos.ini for a database made outside BaseDePrueba.
QString iniPara(const QTemporaryDir& dir, const QString& ruta) {
    // The file lives inside dir, so the caller must keep the QTemporaryDir alive for as long as
    // the ini is used; the section uses CRLF line ends.
    const QString ini = dir.filePath(QStringLiteral("datos.ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write datos.ini");
    f.write(QStringLiteral("[BaseDatos]\r\nServidor=%1\r\nUbicacion=%2\r\n")
                .arg(BaseDePrueba::servidor(), ruta)
                .toUtf8());
    return ini;
}

// Throws when the connection fails, and opens the data sets only after a successful connect.
std::unique_ptr<DatosModulo> conectar(const QString& ini) {
    auto d = std::make_unique<DatosModulo>(ini);
    CajeroGuionado cajero;
    if (!d->conectar(cajero)) throw std::runtime_error("the data module did not connect");
    d->abrirConjuntos();
    return d;
}

// The exchanges the simulator received since its log was emptied, as the
// floor replays them: the password the log masks put back.
struct Intercambio {
    bool post;
    std::string url, accion, cuerpo;
};
// Each logged request is a JSON object with metodo, ruta, cabeceras as [name, value] pairs, and
// cuerpo; only POST counts as a post, and the URL is the simulator's base plus the logged path.
std::vector<Intercambio> intercambios(const SimuladorRed& red) {
    std::vector<Intercambio> v;
    for (const auto& p : red.peticiones()) {
        const QJsonObject o = p.toObject();
        Intercambio i;
        i.post = o.value(QStringLiteral("metodo")).toString() == QStringLiteral("POST");
        i.url = (red.base() + o.value(QStringLiteral("ruta")).toString()).toStdString();
        for (const auto& c : o.value(QStringLiteral("cabeceras")).toArray()) {
            const QJsonArray par = c.toArray();
            // The SOAPAction header is matched without regard to case and its quotes are stripped,
            // so the action reaches curl bare.
            if (par.at(0).toString().compare(QStringLiteral("SOAPAction"), Qt::CaseInsensitive) == 0)
                i.accion = par.at(1).toString().remove(QLatin1Char('"')).toStdString();
        }
        QString cuerpo = o.value(QStringLiteral("cuerpo")).toString();
        // Only an element whose whole text is the mask is restored, so the replayed body carries
        // the real password.
        cuerpo.replace(QStringLiteral(">********<"), QLatin1Char('>') + kPassword + QLatin1Char('<'));
        i.cuerpo = cuerpo.toStdString();
        v.push_back(std::move(i));
    }
    return v;
}

// Replays in logged order: posts go with their action and body, and every other method is a plain
// request of the URL.
void reproducir(PisoCurl& curl, const std::vector<Intercambio>& v) {
    for (const Intercambio& i : v)
        i.post ? curl.enviar(i.url, i.accion, i.cuerpo) : curl.pedir(i.url);
}

// A top-up order for 1000 on service 0 to the given phone.
PedidoRecarga recarga(const QString& telefono) {
    PedidoRecarga p;
    p.operacion = PedidoRecarga::Recarga;
    p.servicio = 0;
    p.importe = QStringLiteral("1000");
    p.telefono = telefono;
    return p;
}

// 1. A top-up from "Procesar" to the journal row, the ledger entry and the ticket.
Cifra recargaCompleta(const Opciones& o) {
    // Name, two timings that start at zero, and the ratio target the table compares against.
    Cifra c{QStringLiteral("1 top-up, press to done"), 0, 0, 1.10};
    SesionDePrueba s;
    int n = 0;
    // Each module run answers the print prompt again and uses a fresh phone number: run 1 gives
    // 8870 plus 0001, that is 88700001. It throws unless the outcome is Exitosa, so a failed
    // top-up is never timed as a success.
    const auto modulo = [&] {
        s.cajero().responder(kImprimir, true);
        VentaRecarga v(*s.sesion, s.cajero());
        const auto r = v.ejecutar(recarga(QStringLiteral("8870%1").arg(++n, 4, 10, QLatin1Char('0'))));
        if (r.desenlace != ResultadoRecarga::Desenlace::Exitosa) throw std::runtime_error("the top-up failed");
    };
    // The log is emptied and the module runs once, so the floor replays exactly the exchanges of
    // one top-up.
    s.red.borrarLog();
    modulo();
    const std::vector<Intercambio> red = intercambios(s.red);
    // The ticket the first run wrote is kept; the floor writes the same bytes to the port on each
    // run.
    QFile ticket(s.terminal.PuertoTicket);
    if (!ticket.open(QIODevice::ReadOnly)) throw std::runtime_error("no ticket");
    const QByteArray bytesTicket = ticket.readAll();
    ticket.close();

    PisoCurl curl;
    PisoFirebird fb(base(s.base.ruta()));
    int m = 0;
    // The floor replays the HTTP exchanges, then runs the statements in three transactions: take
    // the next consecutive and insert a pending row in state 99, replace it with the final row,
    // and read the user before adding the ledger entry.
    const auto piso = [&] {
        reproducir(curl, red);
        // A distinct receipt for each floor run, 900001, 900002 and so on, so the delete below
        // removes only this run's pending row.
        const std::string comp = std::to_string(900000 + ++m);
        fb.iniciar();
        fb.leer("select GEN_ID(CONSECUTIVO_RECARGAS, 1) from RDB$DATABASE");
        fb.ejecutar("insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, "
                    "COD_VENDEDOR, COMPROBANTE, FECHA, RECARGA_ESTADO, USUARIO_LOGUEADO) values ('Recarga', 1, "
                    "88881234, 1000, '1', " + comp + ", current_timestamp, 99, 'ana')");
        fb.confirmar();
        fb.iniciar();
        fb.ejecutar("delete from TRANSACCIONES_RED_IXO where COMPROBANTE = " + comp +
                    " and RECARGA_ESTADO = 99");
        fb.ejecutar("insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, "
                    "COD_VENDEDOR, COMPROBANTE, FECHA, TRANSPROVEEDOR, RECIBO, SERIE, COMISION, SALDO, "
                    "ERROR_CODIGO, ERROR_DESCRIPCION, RECARGA_ESTADO, RECARGA_DETALLE, USUARIO_LOGUEADO) values "
                    "('Recarga', 1, 88881234, 1000, '1', " + comp + ", current_timestamp, 'TP1', 1, 'A', 50, "
                    "249000, 0, 'Transacción exitosa', 2, 'Recarga aplicada', 'ana')");
        fb.confirmar();
        fb.iniciar();
        fb.leer("select NOMBRE, FK_VENDEDOR from USUARIOS where NOMBRE = 'ana'");
        fb.ejecutar("insert into CAJA_DIARIA (IMPORTE_EFECTIVO, CODIGO_MOVIMIENTO, USUARIO, COMPROBANTE, "
                    "NRO_CAJA, COD_VENDEDOR, CONCEPTO) values (1000, 8, 'ana', '" + comp + "', 1, 1, 'Recarga')");
        fb.confirmar();
        QFile f(s.terminal.PuertoTicket);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("ticket port");
        f.write(bytesTicket);
    };
    // Twice the usual run count.
    medir(c, o.repeticiones() * 2, modulo, piso);
    c.nota = QStringLiteral("%1 exchanges").arg(red.size());
    return c;
}

// 3. Every row of a 200,000-row journal through the data set.
Cifra leerDiario(const Opciones& o, const QString& ruta, int filas) {
    // The day window is the row count over 1000: 200,000 rows give 200 days and --rapido's 50,000
    // give 50, counted back from the fixed end date, since Firebird subtracts an integer from a
    // date as days.
    Cifra c{QStringLiteral("3 journal read, all rows"), 0, 0, 1.5};
    QTemporaryDir dir;
    auto d = conectar(iniPara(dir, ruta));
    const int dias = filas / 1000;
    const QString sql = QStringLiteral("select * from SERVICIOS_REDIXO where FECHA_TRANSACCION > "
                                       "date '2026-12-12' - %1")
                            .arg(dias);
    int leidas = 0;
    // Each module run closes, resets the statement and reopens the data set, then reads 1000-row
    // chunks until none are left, so every row is fetched.
    const auto modulo = [&] {
        ConjuntoDatos& t = d->TServicios;
        t.cerrar();
        t.setSelect(sql);
        t.abrir();
        while (t.leerMas(1000) > 0) {
        }
        leidas = t.filasLeidas();
        t.cerrar();
    };
    // The floor's transaction is started once and reused by every run; leer's return is compared
    // with the module's row count below.
    PisoFirebird fb(base(ruta));
    fb.iniciar();
    long leidasPiso = 0;
    const auto piso = [&] { leidasPiso = fb.leer(sql.toStdString()); };
    medir(c, o.rapido ? 2 : 5, modulo, piso);
    // Microseconds a row are 1000 times the module's milliseconds over the rows: 400 ms over
    // 200,000 rows gives 2.00. std::max keeps an empty result from dividing by zero.
    c.nota = QStringLiteral("%1 rows (%2 µs a row)").arg(leidas).arg(1000 * c.moduloMs / std::max(leidas, 1), 0,
                                                                      'f', 2);
    // A different row count from the floor is flagged in the note with "!".
    if (leidasPiso != leidas) c.nota += QStringLiteral("; the floor read %1!").arg(leidasPiso);
    return c;
}

// The statement a data set runs, its named values written in the text.
std::string conValores(QString sql, const std::map<QString, QString>& valores) {
    for (const auto& [nombre, valor] : valores)
        sql.replace(QLatin1Char(':') + nombre, valor, Qt::CaseInsensitive);
    return sql.toStdString();
}

// 4. One filter change on each history tab, to the grid's first screen; and
// the memory of scrolling through 100,000 listed rows.
std::vector<Cifra> historial(const Opciones& o, const QString& ruta) {
    // Both sides fetch this many rows for one keystroke.
    constexpr int kPrimeraPantalla = 100; // what the grid's model fetches first
    std::vector<Cifra> cifras;
    QTemporaryDir dir;
    auto d = conectar(iniPara(dir, ruta));
    PisoFirebird fb(base(ruta));
    fb.iniciar();
    const QDate dia(2026, 12, 1);
    {
        Cifra c{QStringLiteral("4 history keystroke, top-ups"), 0, 0, 1.2};
        FiltroRecargas f;
        f.desde = f.hasta = dia;
        // Module side: apply the filter, then fetch the first screen of the top-up grid.
        const auto modulo = [&] {
            HistorialRecargas::filtrar(*d, f);
            d->TTransacciones.leerMas(kPrimeraPantalla);
        };
        // The floor runs the module's own filter statement, with the one-day range as literals:
        // from that day's midnight to the next day's.
        const std::string sql =
            conValores(HistorialRecargas::sentenciaFiltro(f).join(QString()),
                       {{QStringLiteral("desde"), QStringLiteral("timestamp '2026-12-01 00:00'")},
                        {QStringLiteral("hasta"), QStringLiteral("timestamp '2026-12-02 00:00'")}});
        const auto piso = [&] { fb.leer(sql, kPrimeraPantalla + 1); };
        medir(c, o.repeticiones() * 2, modulo, piso);
        cifras.push_back(c);
    }
    {
        Cifra c{QStringLiteral("4 history keystroke, services"), 0, 0, 1.2};
        FiltroServicios f;
        f.desde = f.hasta = dia;
        const auto modulo = [&] {
            HistorialServicios::filtrar(*d, f);
            d->TServicios.leerMas(kPrimeraPantalla);
        };
        // For services, both bounds are the same date.
        const std::string sql = conValores(HistorialServicios::sentencia(f).join(QString()),
                                           {{QStringLiteral("desde"), QStringLiteral("date '2026-12-01'")},
                                            {QStringLiteral("hasta"), QStringLiteral("date '2026-12-01'")}});
        const auto piso = [&] { fb.leer(sql, kPrimeraPantalla + 1); };
        medir(c, o.repeticiones() * 2, modulo, piso);
        cifras.push_back(c);
    }
    {
        // Scrolling: the rows' own size is what their values hold (text as
        // UTF-16, eight bytes a number); everything above it is overhead.
        FiltroRecargas f;
        // A 100-day range: 99 days back plus the end day.
        f.desde = dia.addDays(-99);
        f.hasta = dia;
        HistorialRecargas::filtrar(*d, f);
        ConjuntoDatos& t = d->TTransacciones;
        // The heap in use, not the resident size: what earlier cases freed is
        // still resident and would hide the growth.
        const size_t antes = mallinfo2().uordblks + mallinfo2().hblkhd;
        // Grows the data set a screen at a time until 100,000 rows are read or leerMas returns 0.
        while (t.filasLeidas() < 100000 && t.leerMas(kPrimeraPantalla) > 0) {
        }
        const size_t despues = mallinfo2().uordblks + mallinfo2().hblkhd;
        double propio = 0;
        // Estimates the rows' own size: 2 bytes per UTF-16 unit of a string and 8 bytes for any
        // other value. A row with a 10-character name and five numbers counts 20 + 40 = 60 bytes.
        for (int i = 0; i < t.filasLeidas(); ++i)
            for (int j = 0; j < t.columnas().size(); ++j) {
                const QVariant v = t.valorEn(i, j);
                propio += v.typeId() == QMetaType::QString ? 2.0 * v.toString().size() : 8.0;
            }
        const double crecio = (double(despues) - double(antes)) / 1048576.0;
        // The scroll figure goes on the first entry, the top-up keystroke, since it scrolls the
        // top-up data set.
        Cifra& c = cifras.front();
        c.memoria = QStringLiteral("scroll %1 rows: +%2 MiB (rows' own %3 MiB)")
                        .arg(t.filasLeidas())
                        .arg(crecio, 0, 'f', 1)
                        .arg(propio / 1048576.0, 0, 'f', 1);
        // Closing releases the scrolled rows before the function returns.
        t.cerrar();
    }
    return cifras;
}

// A top-up answer of about 1 MiB: the usual outputs and a long list of items.
QByteArray respuestaGrande() {
    // The fixed outputs come before a long Adicional list, and TransProveedor after it, so a
    // lookup of it has to get past the list.
    QByteArray r = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                   "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                   "<SOAP-ENV:Body><NS1:ProcesoGeneralResponse xmlns:NS1=\"urn:IxoIntegraKORVANTE\">"
                   "<return><Recibo>4521</Recibo><Serie>A-12</Serie><Fecha>12/12/2026 10:30:00</Fecha>"
                   "<Telefono>88881234</Telefono><Saldo>249000.00</Saldo><RecargaEstado>2</RecargaEstado>"
                   "<ErrorCodigo>0</ErrorCodigo><ErrorDes>Transacción exitosa</ErrorDes><Adicional>";
    // Items are added until the size reaches 1 MiB, so the answer ends a little above 1 MiB once
    // the closing tags are added.
    for (int i = 0; r.size() < 1024 * 1024; ++i)
        r += "<item><Nombre>campo" + QByteArray::number(i) + "</Nombre><Valor>valor número " +
             QByteArray::number(i) + "</Valor></item>";
    r += "</Adicional><TransProveedor>TP998877</TransProveedor></return></NS1:ProcesoGeneralResponse>"
         "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return r;
}

// 5. Capture and lookups of a 1 MiB answer.
Cifra lecturaRespuesta(const Opciones& o) {
    Cifra c{QStringLiteral("5 answer reading, 1 MiB"), 0, 0, 1.5};
    const QByteArray r = respuestaGrande();
    LectorRespuestas lector;
    // The nine outputs looked up by name on each module run.
    const char* elementos[] = {"Recibo",    "Serie",         "Fecha",          "Telefono", "Saldo",
                               "RecargaEstado", "ErrorCodigo", "ErrorDes", "TransProveedor"};
    QString ultimo;
    // Module side: the after-execute handler takes in the answer, then come nine lookups and a
    // child lookup of the item named campo10. ultimo keeps the last result, so it can be checked
    // after the runs.
    const auto modulo = [&] {
        lector.HTTPRIO1_RecargasAfterExecute(QStringLiteral("ProcesoGeneral"), r);
        for (const char* e : elementos)
            ultimo = lector.valornodo(QLatin1StringView(e));
        ultimo = lector.valorNodoChild(QStringLiteral("campo10"));
    };
    // The floor only parses the answer into a libxml2 tree and frees it, with no lookups.
    const auto piso = [&] { xmlFreeDoc(xmlReadMemory(r.constData(), int(r.size()), nullptr, nullptr, 0)); };
    medir(c, o.repeticiones() * 2, modulo, piso);
    // An empty result from the last lookup is flagged in the note.
    if (ultimo.isEmpty()) c.nota = QStringLiteral("the lookup found nothing!");
    return c;
}

// Records what a report's painter draws: every string and where, per page.
class Grabadora : public QPaintDevice {
public:
    struct Texto {
        QPointF punto;
        QFont fuente;
        QString texto;
    };
    // One list of strings per page: a page is added each time a painter begins on this device.
    std::vector<std::vector<Texto>> paginas;

    Grabadora(QSize tamano) : motor_(this), tamano_(tamano) {}
    // paintEngine() is const in QPaintDevice, but the engine it hands out must be modifiable,
    // hence the const_cast.
    QPaintEngine* paintEngine() const override { return const_cast<Motor*>(&motor_); }

protected:
    // Reports 1200 dpi; millimetres are pixels times 25.4 over 1200, written as *254/12000 in
    // integers: 9600 pixels give 203 mm, truncated.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return tamano_.width();
        case PdmHeight: return tamano_.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 1200;
        case PdmDepth: return 32;
        case PdmWidthMM: return tamano_.width() * 254 / 12000;
        case PdmHeightMM: return tamano_.height() * 254 / 12000;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Motor : public QPaintEngine {
    public:
        // AllFeatures declares every feature as supported, so QPainter does not emulate any and
        // hands text to drawTextItem as items.
        explicit Motor(Grabadora* g) : QPaintEngine(AllFeatures), g_(g) {}
        bool begin(QPaintDevice*) override {
            g_->paginas.emplace_back();
            return true;
        }
        bool end() override { return true; }
        // Keeps the latest painter transform so recorded text positions are in device coordinates.
        void updateState(const QPaintEngineState& s) override {
            if (s.state() & DirtyTransform) transformacion_ = s.transform();
        }
        // Pixmaps, paths and polygons are dropped: the floors redraw only text.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& t) override {
            // Each text item goes to the page opened by the latest begin().
            g_->paginas.back().push_back({transformacion_.map(p), t.font(), t.text()});
        }
        Type type() const override { return User; }

    private:
        Grabadora* g_;
        QTransform transformacion_;
    };
    Motor motor_;
    QSize tamano_;
};

// 6. The services report over 10,000 rows: to the preview and to a PDF.
std::vector<Cifra> reporte(const Opciones& o) {
    // --rapido cuts the rows from 10,000 to 2,000.
    const int kFilas = o.rapido ? 2000 : 10000;
    BaseDePrueba b;
    // Rows alternate service 25 (even i) and 27 (odd i), with keys 88000000 + i, all on the
    // report's single day.
    b.sql(QStringLiteral("set term ^; execute block as declare i int = 0; begin while (i < %1) do begin "
                         "insert into SERVICIOS_REDIXO(COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, "
                         "TIPO_LLAVE, LLAVE, NOMBRE, MONTO, PERIODO, ERROR_DESCRIPCION, FECHA_TRANSACCION) "
                         "values(iif(mod(:i, 2) = 0, '25', '27'), :i, 'Pago', '7', 88000000 + :i, "
                         "'Cliente número ' || :i, '1500.00', '03/2026', 'Transacción exitosa', '2026-12-12'); "
                         "i = i + 1; end end^ set term ;^ commit;")
              .arg(kFilas));
    ModuloDePrueba modulo(b);
    FiltroServicios filtro;
    filtro.desde = filtro.hasta = QDate(2026, 12, 12);
    // Builds a fresh report on each call: filter the services data set, load the template, bind
    // the data set, set the two date variables as quoted strings, register the computed values and
    // prepare. Each module run therefore includes the whole preparation.
    const auto preparado = [&] {
        HistorialServicios::filtrar(modulo.d, filtro);
        auto r = std::make_unique<Reporte>();
        r->cargarDesdeArchivo(QStringLiteral(REDIXO_SOURCE_DIR "/reports/Red_Ixo_ServPublicos.fr3"));
        r->enlazar(PlantillasReporte::dbReporte, modulo.d.TServicios);
        r->setVariable(QStringLiteral("FechaInicial"), QStringLiteral("'12/12/2026'"));
        r->setVariable(QStringLiteral("FechaFinal"), QStringLiteral("'12/12/2026'"));
        r->setCalculados(ValoresServicios::nombres(), ValoresServicios::calcular);
        r->preparar();
        return r;
    };
    // What the painter draws, recorded once for the floors.
    auto r0 = preparado();
    const MaquetaReporte m0(*r0);
    // This writer goes to /dev/null and serves only to turn the page layout into device pixels at
    // 1200 dpi for the recorder.
    QPdfWriter formato(QStringLiteral("/dev/null"));
    formato.setResolution(1200);
    formato.setPageLayout(m0.formato(0));
    const QSize tamano(formato.width(), formato.height());
    Grabadora grabadora(tamano);
    {
        // One QPainter per page, so each begin() on the recorder opens a new page list.
        const PintorReporte pintor(m0);
        for (int i = 0; i < m0.paginas(); ++i) {
            QPainter p(&grabadora);
            pintor.pintar(p, i);
        }
    }
    // The floors redraw only the recorded strings, each with its own font.
    const auto dibujar = [&](QPainter& p, const std::vector<Grabadora::Texto>& pagina) {
        for (const auto& t : pagina) {
            p.setFont(t.fuente);
            p.drawText(t.punto, t.texto);
        }
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("servicios.pdf"));
    std::vector<Cifra> cifras;
    {
        Cifra c{QStringLiteral("6 report to PDF"), 0, 0, 1.3};
        const auto moduloPdf = [&] {
            auto r = preparado();
            const MaquetaReporte m(*r);
            exportarPdf(m, pdf);
        };
        // Floor for the PDF: the recorded strings written at the same resolution and layout, with
        // newPage() before every page but the first.
        const auto piso = [&] {
            QPdfWriter w(pdf);
            w.setResolution(1200);
            w.setPageLayout(m0.formato(0));
            QPainter p(&w);
            for (size_t i = 0; i < grabadora.paginas.size(); ++i) {
                if (i) w.newPage();
                dibujar(p, grabadora.paginas[i]);
            }
        };
        medir(c, o.rapido ? 2 : 5, moduloPdf, piso);
        c.nota = QStringLiteral("%1 rows, %2 pages").arg(kFilas).arg(m0.paginas());
        cifras.push_back(c);
    }
    {
        // The preview opens once its pages are painted; the floor is the first
        // page's strings drawn, what a preview painting on demand would wait for.
        Cifra c{QStringLiteral("6 report to preview"), 0, 0, 1.3};
        double todas = 0;
        // Module side: prepare, lay out, then a full-page high-resolution printer feeding a
        // preview widget whose paintRequested prints every page. todas keeps the time of
        // updatePreview() alone for the note.
        const auto moduloVista = [&] {
            auto r = preparado();
            const MaquetaReporte m(*r);
            const PintorReporte pintor(m);
            QPrinter impresora(QPrinter::HighResolution);
            impresora.setFullPage(true);
            impresora.setPageLayout(m.formato(0));
            QPrintPreviewWidget vista(&impresora);
            QObject::connect(&vista, &QPrintPreviewWidget::paintRequested,
                             [&](QPrinter* p) { pintor.imprimir(*p, false); });
            todas = milisegundos([&] { vista.updatePreview(); });
        };
        // Floor: only the first page's strings, drawn into a QPicture.
        const auto piso = [&] {
            QPicture pagina;
            QPainter p(&pagina);
            dibujar(p, grabadora.paginas.front());
        };
        medir(c, o.rapido ? 2 : 5, moduloVista, piso);
        c.nota = QStringLiteral("every page painted before it shows (%1 ms of it)").arg(todas, 0, 'f', 0);
        cifras.push_back(c);
    }
    return cifras;
}

// The network of case 7: the demo network, 100 top-ups it applied that the
// till has as not verified, and 1,000 payments of the day.
QString redConciliacion(const QTemporaryDir& dir) {
    // Loads the demo network and adds 100 earlier receipts, 50001 to 50100, with estado 99 and an
    // estadoReconsulta of 2 for odd i and 5 for even i: i = 3 gives receipt 50004, phone 88660003
    // and 2.
    QFile demo(QStringLiteral(REDIXO_SOURCE_DIR "/sim/data/demo.json"));
    if (!demo.open(QIODevice::ReadOnly)) throw std::runtime_error("no demo.json");
    QJsonObject red = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonObject recargas = red.value(QStringLiteral("recargas")).toObject();
    QJsonObject previos = recargas.value(QStringLiteral("comprobantesPrevios")).toObject();
    for (int i = 0; i < 100; ++i)
        previos.insert(QString::number(50001 + i),
                       QJsonObject{{QStringLiteral("telefono"), QStringLiteral("8866%1").arg(i, 4, 10, QLatin1Char('0'))},
                                   {QStringLiteral("servicio"), QStringLiteral("1")},
                                   {QStringLiteral("monto"), QStringLiteral("1000")},
                                   {QStringLiteral("estado"), 99},
                                   {QStringLiteral("estadoReconsulta"), i % 2 ? 2 : 5}});
    recargas.insert(QStringLiteral("comprobantesPrevios"), previos);
    red.insert(QStringLiteral("recargas"), recargas);
    QJsonArray pagos = red.value(QStringLiteral("pagos")).toArray();
    // Adds 1000 payments matching the journal rows inserted later: i = 1 gives service 27, key
    // 22550001 and reference 800002.
    for (int i = 0; i < 1000; ++i) {
        const QString servicio = i % 2 ? QStringLiteral("27") : QStringLiteral("25");
        const QString llave = QStringLiteral("2255%1").arg(i, 4, 10, QLatin1Char('0'));
        pagos.append(QJsonObject{{QStringLiteral("referencia"), QString::number(800001 + i)},
                                 {QStringLiteral("servicio"), servicio},
                                 {QStringLiteral("tipoLlave"), QStringLiteral("7")},
                                 {QStringLiteral("llave"), llave},
                                 {QStringLiteral("llavePago"), servicio + QLatin1Char('-') + llave + "-202612"},
                                 {QStringLiteral("monto"), QStringLiteral("9800.00")},
                                 {QStringLiteral("reversado"), false}});
    }
    red.insert(QStringLiteral("pagos"), pagos);
    const QString ruta = dir.filePath(QStringLiteral("conciliacion.json"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the network's data");
    f.write(QJsonDocument(red).toJson());
    return ruta;
}

// 7. Re-querying 100 not-verified top-ups and reconciling a day of 1,000 payments.
Cifra conciliacion(const Opciones& o) {
    Cifra c{QStringLiteral("7 settlement and reconciliation"), 0, 0, 1.2};
    QTemporaryDir dir;
    // The session runs at a fixed hour of the test day and uses the network file just written,
    // whose receipts, phones, keys and references match the rows inserted below.
    SesionDePrueba s(QDateTime(QDate(2026, 12, 12), QTime(18, 0)), redConciliacion(dir));
    // The day as the till journalled and booked it.
    s.base.sql(QStringLiteral(
        "set term ^; execute block as declare i int = 0; begin "
        "while (i < 100) do begin insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, "
        "MONTO, COD_VENDEDOR, COMPROBANTE, FECHA, RECARGA_ESTADO, USUARIO_LOGUEADO) values ('Recarga', 1, "
        "88660000 + :i, 1000, '1', 50001 + :i, dateadd(:i minute to timestamp '2026-12-12 09:00'), 99, 'ana'); "
        "i = i + 1; end i = 0; "
        "while (i < 1000) do begin insert into SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, "
        "TIPO_LLAVE, LLAVE, COD_ERROR, ERROR_DESCRIPCION, LLAVE_PAGO, MONTO, REFERENCIA, FECHA_TRANSACCION, "
        "TIPO_TRANSACCION) values (iif(mod(:i, 2) = 1, '27', '25'), 10000 + :i, '7', 22550000 + :i, '00', "
        "'Pago aplicado correctamente', iif(mod(:i, 2) = 1, '27', '25') || '-' || (22550000 + :i) || "
        "'-202612', '9800.00', 800001 + :i, date '2026-12-12', 'Pago'); "
        "insert into CAJA_DIARIA (FECHA_HORA, IMPORTE_EFECTIVO, CODIGO_MOVIMIENTO, USUARIO, COMPROBANTE, "
        "NRO_CAJA, COD_VENDEDOR) values (dateadd(:i second to timestamp '2026-12-12 08:00'), 9800, 9, 'ana', "
        "800001 + :i, 1, 1); "
        "i = i + 1; end end^ set term ;^ commit;"));
    // Resets the day: deletes the ledger entries with code 8 and puts the 100 top-ups back in
    // state 99 with no operation code. It runs before the first module run.
    const QString deshacer = QStringLiteral(
        "delete from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8; "
        "update TRANSACCIONES_RED_IXO set RECARGA_ESTADO = 99, COD_OPERACION = null where COMPROBANTE between "
        "50001 and 50100; commit;");
    ConciliacionDelDia resultado;
    const auto modulo = [&] { resultado = ConciliacionDia(*s.sesion).ejecutar(QDate(2026, 12, 12)); };
    // Reset, log emptied, one module run: the floor then replays exactly the exchanges of one
    // reconciliation.
    s.base.sql(deshacer);
    s.red.borrarLog();
    modulo();
    const std::vector<Intercambio> red = intercambios(s.red);

    PisoCurl curl;
    PisoFirebird fb(base(s.base.ruta()));
    // Floor: read the day's payments, payment ledger entries and unverified top-ups; replay the
    // exchanges; then one transaction per top-up, setting odd i to state 2 with a ledger entry of
    // code 8 and even i to state 5; and last, two summary queries.
    const auto piso = [&] {
        fb.iniciar();
        fb.leer("select CONSECUTIVO_TRANSACCION, TIPO_TRANSACCION, COD_SERVICIO, LLAVE, MONTO, REFERENCIA, "
                "COD_ERROR from SERVICIOS_REDIXO where FECHA_TRANSACCION = '2026-12-12' and TIPO_TRANSACCION "
                "in ('Pago', 'Reversion')");
        fb.leer("select COMPROBANTE, IMPORTE_EFECTIVO, CONCEPTO, FECHA_HORA from CAJA_DIARIA where "
                "CODIGO_MOVIMIENTO = 9 and FECHA_HORA >= '2026-12-12' order by FECHA_HORA");
        fb.leer("select COMPROBANTE, COD_SERVICIO from TRANSACCIONES_RED_IXO where TIPO_TRANSACCION = "
                "'Recarga' and FECHA >= '2026-12-12' and FECHA < '2026-12-13' and RECARGA_ESTADO = 99 "
                "and COD_OPERACION is null order by FECHA");
        fb.confirmar();
        reproducir(curl, red);
        for (int i = 0; i < 100; ++i) {
            const std::string comp = std::to_string(50001 + i);
            fb.iniciar();
            fb.ejecutar("update TRANSACCIONES_RED_IXO set RECARGA_ESTADO = " + std::string(i % 2 ? "2" : "5") +
                        ", COD_OPERACION = 1 where COMPROBANTE = " + comp);
            if (i % 2)
                fb.ejecutar("insert into CAJA_DIARIA (IMPORTE_EFECTIVO, CODIGO_MOVIMIENTO, USUARIO, COMPROBANTE, "
                            "NRO_CAJA, COD_VENDEDOR, CONCEPTO) values (1000, 8, 'ana', '" + comp +
                            "', 1, 1, 'Recarga')");
            fb.confirmar();
        }
        fb.iniciar();
        fb.leer("select COD_SERVICIO, count(*), sum(MONTO) from TRANSACCIONES_RED_IXO where TIPO_TRANSACCION = "
                "'Recarga' and FECHA >= '2026-12-12' and FECHA < '2026-12-13' and RECARGA_ESTADO = 2 "
                "group by COD_SERVICIO");
        fb.leer("select CODIGO_MOVIMIENTO, count(*), sum(IMPORTE_EFECTIVO) from CAJA_DIARIA where "
                "CODIGO_MOVIMIENTO in (8, 9) and FECHA_HORA >= '2026-12-12' group by CODIGO_MOVIMIENTO");
        fb.confirmar();
    };
    // deshacer is handed to medir as well, because both sides move the top-ups out of state 99;
    // without the reset, later runs would find none left to re-query.
    medir(c, o.rapido ? 2 : 5, modulo, piso, [&] { s.base.sql(deshacer); });
    c.nota = QStringLiteral("%1 exchanges, %2 differences, %3 settled")
                 .arg(red.size())
                 .arg(resultado.diferencias.size())
                 .arg(resultado.liquidadas.size());
    return c;
}

// 2. Start-up to the painted window: the module's start-up and a bare Qt
// program, each a process of its own, timed from launch to the first paint.
Cifra arranque(const Opciones& o, const QString& ruta) {
    Cifra c{QStringLiteral("2 start-up to painted window"), 0, 0, 1.5};
    QTemporaryDir dir;
    const QString ini = iniPara(dir, ruta);
    const QString carpeta = QCoreApplication::applicationDirPath();
    QSize tamano;
    long rssModulo = 0, rssPiso = 0;
    // Runs the program; its one line: "pintado RSS_KiB WIDTH HEIGHT".
    const auto lanzar = [&](const QString& programa, const QStringList& args, long& rss) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(carpeta + QLatin1Char('/') + programa, args);
        if (!p.waitForStarted()) throw std::runtime_error("cannot start " + programa.toStdString());
        QByteArray linea;
        while (!linea.contains('\n') && p.waitForReadyRead(60000))
            linea += p.readAll();
        p.waitForFinished(10000);
        const QList<QByteArray> partes = linea.trimmed().split(' ');
        if (partes.size() < 4 || partes[0] != "pintado")
            throw std::runtime_error(programa.toStdString() + " did not paint: " + linea.toStdString());
        rss = partes[1].toLong();
        tamano = QSize(partes[2].toInt(), partes[3].toInt());
    };
    // A first module run, outside the timing, gives the window size the floor's window copies.
    lanzar(QStringLiteral("bench_arranque"), {ini, dir.filePath(QStringLiteral("instancia"))}, rssModulo);
    const QString nombre = BaseDePrueba::servidor() + QLatin1Char(':') + ruta;
    const QStringList argsPiso{nombre, QString::number(tamano.width()), QString::number(tamano.height())};
    std::vector<long> mm, mp;
    medir(
        c, o.rapido ? 3 : 7,
        [&] {
            lanzar(QStringLiteral("bench_arranque"), {ini, dir.filePath(QStringLiteral("instancia"))}, rssModulo);
            mm.push_back(rssModulo);
        },
        [&] {
            lanzar(QStringLiteral("bench_arranque_piso"), argsPiso, rssPiso);
            mp.push_back(rssPiso);
        });
    // Median RSS of each side, KiB turned into MiB.
    const double rm = mediana(std::vector<double>(mm.begin(), mm.end())) / 1024.0;
    const double rp = mediana(std::vector<double>(mp.begin(), mp.end())) / 1024.0;
    // Ratio of module to floor RSS, 0 if the floor reported none: 120.0 vs 60.0 MiB gives 2.00.
    c.memoria = QStringLiteral("RSS %1 MiB vs %2 MiB (%3x, target 1.5)")
                    .arg(rm, 0, 'f', 1)
                    .arg(rp, 0, 'f', 1)
                    .arg(rp > 0 ? rm / rp : 0, 0, 'f', 2);
    c.nota = QStringLiteral("window %1x%2").arg(tamano.width()).arg(tamano.height());
    return c;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Opciones o;
    const QStringList args = app.arguments();
    // A flag that needs a value but comes last is ignored, and unknown arguments are skipped.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--rapido"))
            o.rapido = true;
        else if (args[i] == QStringLiteral("--casos") && i + 1 < args.size())
            o.casos = args[++i].split(QLatin1Char(','));
        else if (args[i] == QStringLiteral("--diarios") && i + 1 < args.size())
            o.diarios = args[++i];
        else if (args[i] == QStringLiteral("--csv") && i + 1 < args.size())
            o.csv = args[++i];
    }
    const int filasDiario = o.rapido ? 50000 : 200000;
    // A case's id for --casos, its table name, whether it needs --diarios, and what runs it; a
    // case may yield several entries.
    struct Caso {
        QString id;
        QString nombre;
        bool necesitaDiarios;
        std::function<std::vector<Cifra>()> correr;
    };
    const std::vector<Caso> casos{
        {"1", "1 top-up, press to done", false, [&] { return std::vector<Cifra>{recargaCompleta(o)}; }},
        {"2", "2 start-up to painted window", true, [&] { return std::vector<Cifra>{arranque(o, o.diarios)}; }},
        {"3", "3 journal read, all rows", true,
         [&] { return std::vector<Cifra>{leerDiario(o, o.diarios, filasDiario)}; }},
        {"4", "4 history keystroke", true, [&] { return historial(o, o.diarios); }},
        {"5", "5 answer reading, 1 MiB", false, [&] { return std::vector<Cifra>{lecturaRespuesta(o)}; }},
        {"6", "6 report", false, [&] { return reporte(o); }},
        {"7", "7 settlement and reconciliation", false, [&] { return std::vector<Cifra>{conciliacion(o)}; }},
    };
    std::vector<Cifra> todas;
    QTextStream out(stdout);
    // Cases run in list order whatever the order given to --casos; any exception, including a
    // missing --diarios, becomes an unmeasured entry carrying the message.
    for (const Caso& k : casos) {
        if (!o.casos.contains(k.id)) continue;
        out << "running " << k.nombre << "...\n";
        out.flush();
        try {
            if (k.necesitaDiarios && o.diarios.isEmpty()) throw std::runtime_error("no --diarios database");
            for (Cifra& c : k.correr())
                todas.push_back(c);
        } catch (const std::exception& e) {
            Cifra c{k.nombre};
            c.medida = false;
            c.nota = QStringLiteral("not measured: ") + QString::fromLocal8Bit(e.what()).simplified();
            todas.push_back(c);
        }
    }
    // Fixed-width columns: 34 for the case, 11 for each timing, 8 for the ratio and target, then
    // the notes left unpadded.
    out << Qt::left << qSetFieldWidth(34) << "case" << qSetFieldWidth(11) << "module ms" << "floor ms"
        << qSetFieldWidth(8) << "ratio" << "target" << qSetFieldWidth(0) << "notes\n";
    for (const Cifra& c : todas) {
        out << qSetFieldWidth(34) << c.caso << qSetFieldWidth(11);
        // Measured entries show milliseconds and ratio to two decimals; unmeasured ones show
        // dashes.
        if (c.medida)
            out << QString::number(c.moduloMs, 'f', 2) << QString::number(c.pisoMs, 'f', 2) << qSetFieldWidth(8)
                << QString::number(c.razon(), 'f', 2);
        else
            out << "-" << "-" << qSetFieldWidth(8) << "-";
        // "!" follows the target when a measured ratio exceeds it: ratio 1.25 against 1.20 prints
        // "1.20!".
        out << QStringLiteral("%1%2").arg(QString::number(c.meta, 'f', 2),
                                          c.medida && c.razon() > c.meta ? QStringLiteral("!") : QString())
            << qSetFieldWidth(0) << c.nota << (c.memoria.isEmpty() ? QString() : QStringLiteral("; ") + c.memoria)
            << "\n";
    }
    out.flush();
    // Commas in case names become semicolons to keep the columns; unmeasured entries leave both
    // timings and the ratio empty. If the file cannot be opened, the exit code is 1, after the
    // table is already printed.
    if (!o.csv.isEmpty()) {
        QFile f(o.csv);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        QTextStream csv(&f);
        csv << "case,module_ms,floor_ms,ratio,target\n";
        for (const Cifra& c : todas) {
            QString caso = c.caso;
            caso.replace(QLatin1Char(','), QLatin1Char(';'));
            if (c.medida)
                csv << caso << ',' << QString::number(c.moduloMs, 'f', 3) << ',' << QString::number(c.pisoMs, 'f', 3)
                    << ',' << QString::number(c.razon(), 'f', 3) << ',' << QString::number(c.meta, 'f', 2) << '\n';
            else
                csv << caso << ",,,," << QString::number(c.meta, 'f', 2) << '\n';
        }
    }
    return 0;
}
