/*
 * Drives the real main window over one throwaway database that the whole suite shares. Each test
 * copies that database's ini file into its own temporary folder and connects a fresh DatosModulo
 * through it. It then builds a Sesion on a fixed clock with a Terminal the test can inspect, and
 * creates the window with a scripted cashier that records notices and answers questions. The tests
 * cover each page's initial state, how terminal settings and the drawer choice load and are
 * stored, which page switches re-query, how pages route log lines, dialogs and forms, error
 * reports, accessibility and keyboard order, and reprinting from the history.
 */
#include "VentanaPrincipal.h"
#include "ApoyoGui.h"
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "ModeloConjunto.h"
#include "ReporteErrores.h"
#include "TabCobroServicios.h"
#include "TabContacto.h"
#include "TabHistorialServicios.h"
#include "TabRealizarRecarga.h"
#include "TabRecargasRealizadas.h"
#include "common/ArchivoIni.h"
#include "common/Reloj.h"
#include "data/Terminal.h"
#include "modulo/DatosModulo.h"
#include "sesion/Sesion.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {
// The placeholder text each client-data label must show before any query.
const QString kGuiones = QStringLiteral("_______________________");

// One throwaway database for the suite; each test gets a fresh connection and
// its own datos.ini (the drawer choice lives there).
class Ventana : public ::testing::Test {
protected:
    // Created once for the suite and shared by every test. A change one test makes to its rows,
    // such as deleting or inserting transactions or PUERTOS rows, is still there for the tests
    // that follow.
    static void SetUpTestSuite() { base_ = new BaseDePrueba(); }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }

    // Builds everything from scratch. The ini is replaced by a fresh copy of the suite's, so no
    // earlier test's drawer choice carries over. Optional lines are appended under a [Functions]
    // section with CRLF line ends. Then the module connects, its data sets open, the session is
    // made on the fixed clock and the window is created last, each step using the one before.
    void abrir(const QByteArray& funciones = {},
               QStringList args = {QStringLiteral("cajero1"), QStringLiteral("PVTRAMELOK")}) {
        QFile::remove(ini_);
        QFile::copy(base_->archivoIni(), ini_);
        // Append mode keeps the copied ini whole and adds the section at its end.
        if (!funciones.isEmpty()) {
            QFile f(ini_);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("[Functions]\r\n" + funciones + "\r\n");
        }
        datos_ = std::make_unique<DatosModulo>(ini_);
        ASSERT_TRUE(datos_->ConectarBaseDatos(datos_->dbPVentas, datos_->TLee, datos_->TGraba,
                                              QStringLiteral("KORVANTE"), QStringLiteral("4KXWT7Qa"),
                                              QStringLiteral("Ubicacion"), cajero_));
        // The data sets are opened before the session and window are built on top of them.
        datos_->abrirConjuntos();
        sesion_ = std::make_unique<Sesion>(*datos_, terminal_, &reloj_);
        ventana_ = std::make_unique<VentanaPrincipal>(*sesion_, args, &cajero_);
    }
    // Errors nobody handles are the cashier's to see: here, the scripted one's.
    void SetUp() override { anterior_ = ReporteErrores::setCajero(&cajero_); }
    // Torn down in reverse order of creation. The window holds the session and the session holds
    // the data module, so the window goes first. The cashier is restored last.
    void TearDown() override {
        ventana_.reset();
        sesion_.reset();
        datos_.reset();
        ReporteErrores::setCajero(anterior_);
    }

    template <class T> T* c(const char* nombre) { return control<T>(ventana_.get(), nombre); }

    static BaseDePrueba* base_;
    Cajero* anterior_ = nullptr;
    // dir_ is declared before ini_ so the folder exists when ini_'s initialiser asks it for a
    // path.
    QTemporaryDir dir_;
    QString ini_ = dir_.filePath(QStringLiteral("datos.ini"));
    CajeroGuionado cajero_;
    Terminal terminal_;
    // Not today: the window must take its dates from the session's clock.
    RelojFijo reloj_{QDateTime(QDate(2026, 3, 15), QTime(9, 0))};
    std::unique_ptr<DatosModulo> datos_;
    std::unique_ptr<Sesion> sesion_;
    std::unique_ptr<VentanaPrincipal> ventana_;
};
BaseDePrueba* Ventana::base_ = nullptr;
} // namespace

TEST_F(Ventana, MarcoYPie) {
    abrir();
    ventana_->show();
    EXPECT_EQ(ventana_->windowTitle(), QStringLiteral("Red Ixó"));
    // The fixed size of 862 by 587, with minimum equal to maximum, means the window cannot be
    // resized.
    EXPECT_EQ(ventana_->size(), QSize(862, 587));
    EXPECT_EQ(ventana_->minimumSize(), ventana_->maximumSize());
    const Qt::WindowFlags f = ventana_->windowFlags();
    // The title bar offers minimise but neither maximise nor close.
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowCloseButtonHint);
    // The double space in the caption is part of the expected text.
    EXPECT_EQ(c<QCheckBox>("chAbreCajonRedIxo")->text(),
              QStringLiteral("Abrir cajón luego de una recarga o  pago"));
    EXPECT_EQ(c<QPushButton>("btnCerrar")->text(), QStringLiteral("Cerrar"));
    auto* p = c<QTabWidget>("pRecargas");
    QStringList paginas;
    for (int i = 0; i < p->count(); ++i)
        paginas << p->tabText(i);
    EXPECT_EQ(paginas, (QStringList{"Realizar Recarga", "Recargas Realizadas", "Cobro de Servicios",
                                    "Historial de Servicios", "Información de Contacto"}));
    // The first page, Realizar Recarga, is in front at start.
    EXPECT_EQ(p->currentIndex(), 0);
    EXPECT_TRUE(cajero_.avisos.empty());
}

TEST_F(Ventana, EstadoInicialRealizarRecarga) {
    abrir();
    ventana_->show();
    auto* op = c<QComboBox>("cbOperacion");
    EXPECT_EQ(elementos(op), (QStringList{"Recarga", "Reconsulta", "Consulta Saldo"}));
    EXPECT_EQ(op->currentText(), QStringLiteral("Recarga"));
    EXPECT_FALSE(op->isEditable());
    auto* serv = c<QComboBox>("cbServicio");
    EXPECT_EQ(elementos(serv), (QStringList{"KOLBI", "TUYO", "FULLMOVIL"}));
    EXPECT_TRUE(serv->isEditable());
    EXPECT_EQ(serv->currentText(), QStringLiteral("KOLBI"));
    auto* imp = c<QComboBox>("cbImporte");
    EXPECT_EQ(elementos(imp), (QStringList{"500", "1000", "2000", "4000", "5000", "7500", "10000", "Libre"}));
    EXPECT_TRUE(imp->isEditable());
    EXPECT_EQ(imp->currentText(), QStringLiteral("1000"));
    // The amount starts as edit text "1000" with no item selected, index -1. Compare
    // InicializaFormulario below, which selects index 1.
    EXPECT_EQ(imp->currentIndex(), -1);
    EXPECT_TRUE(c<QLineEdit>("edTelefono")->text().isEmpty());
    EXPECT_TRUE(c<QLineEdit>("edTelefono")->font().bold());
    EXPECT_EQ(c<QLabel>("lbServicio")->text(), QStringLiteral("Servicio Prepago"));
    EXPECT_EQ(c<QLabel>("lbImporte")->text(), QStringLiteral("Importe"));
    EXPECT_EQ(c<QLabel>("lbTelefono")->text(), QStringLiteral("Teléfono"));
    EXPECT_EQ(c<QLabel>("lbDoc")->text(), QStringLiteral("Nº Comprobante"));
    // The document label and box start hidden, as with operation index 0 in the operation-switch
    // test.
    EXPECT_TRUE(c<QLabel>("lbDoc")->isHidden());
    EXPECT_TRUE(c<QLineEdit>("edDocumento")->isHidden());
    EXPECT_EQ(c<QPushButton>("btnAceptar")->text(), QStringLiteral("Procesar"));
    EXPECT_EQ(c<QGroupBox>("gbDatosRecarga")->title(), QStringLiteral("Datos de recarga "));
    EXPECT_EQ(c<QGroupBox>("gbResultado")->title(), QStringLiteral("Resultado de Operación "));
    for (const char* n : {"edNumRecibo", "edNumSerie", "edFecha", "edTelefonoResult", "edSaldoResult",
                          "edNumComprobante", "edEstado"}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(c<QLineEdit>(n)->isReadOnly());
        EXPECT_TRUE(c<QLineEdit>(n)->text().isEmpty());
    }
    EXPECT_TRUE(c<QPlainTextEdit>("meDetalle")->isReadOnly());
    EXPECT_TRUE(c<QPlainTextEdit>("meDetalle")->toPlainText().isEmpty());
    // Each result box is read-only and empty until an operation reports.
    EXPECT_TRUE(c<QTreeWidget>("TreeView1")->isHidden());
}

TEST_F(Ventana, EstadoInicialHistoriales) {
    abrir();
    ventana_->show();
    // hoy() comes from the fixed clock, 15 March 2026, so a window that used the system date would
    // fail these checks.
    const QDate hoy = reloj_.hoy();
    for (const char* n : {"dtpDesde", "dtpHasta", "dtpDesdeCS", "dtpHastaCS"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(c<QDateEdit>(n)->date(), hoy);
    }
    // Both Desde pickers are capped at today.
    EXPECT_EQ(c<QDateEdit>("dtpDesde")->maximumDate(), hoy);
    EXPECT_EQ(c<QDateEdit>("dtpDesdeCS")->maximumDate(), hoy);
    EXPECT_TRUE(c<QLineEdit>("edBuscarTelefono")->text().isEmpty());
    EXPECT_TRUE(c<QLineEdit>("edBuscarComprobante")->text().isEmpty());
    auto* res = c<QComboBox>("cbTransaccion");
    EXPECT_EQ(elementos(res), (QStringList{"Todas", "Exitosa", "Fallida", "Sin Verificar"}));
    // The result filter starts with no entry selected, index -1, not on Todas.
    EXPECT_EQ(res->currentIndex(), -1);
    EXPECT_EQ(c<QPushButton>("btLimpiar")->text(), QStringLiteral("Limpiar Filtros"));
    EXPECT_EQ(c<QPushButton>("btnReporte")->text(), QStringLiteral("Emitir Reporte"));
    auto* g1 = c<QTableView>("DBGrid1");
    EXPECT_EQ(titulos(g1), (QStringList{"Fecha", "Operación", "Comprobante", "Servicio", "Teléfono", "Monto",
                                        "Saldo", "Vendedor", "Detalle de Operación", "Mensaje"}));
    EXPECT_EQ(g1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(g1->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Each history grid carries exactly one action, the reprint, and the grids are not editable.
    ASSERT_EQ(g1->actions().size(), 1);
    EXPECT_EQ(g1->actions()[0]->text(), QStringLiteral("Reimprimir Ticket"));
    EXPECT_TRUE(g1->actions()[0]->isEnabled());

    auto* fs = c<QComboBox>("cmbFiltraServiciosCS");
    EXPECT_EQ(elementos(fs), (QStringList{"Todos", "ICE Telefonia", "ICE Electricidad"}));
    EXPECT_EQ(fs->currentText(), QStringLiteral("Todos"));
    EXPECT_TRUE(c<QLineEdit>("edFiltraLlaveCS")->text().isEmpty());
    EXPECT_TRUE(c<QLineEdit>("edFiltraNombreCS")->text().isEmpty());
    EXPECT_EQ(c<QPushButton>("btnLimpiaFiltroCS")->text(), QStringLiteral("Limpiar Filtros"));
    EXPECT_EQ(c<QPushButton>("btnReporteCS")->text(), QStringLiteral("Emitir Reporte"));
    auto* g3 = c<QTableView>("gServicios");
    EXPECT_EQ(titulos(g3), (QStringList{"Servicio", "Transacción", "A Nombre De", "Monto", "Llave",
                                        "Estado de Transacción", "Mes al Cobro", "Vencimiento",
                                        "Tipo de Llave", "Periodo"}));
    EXPECT_EQ(g3->selectionBehavior(), QAbstractItemView::SelectRows);
    ASSERT_EQ(g3->actions().size(), 1);
    EXPECT_EQ(g3->actions()[0]->text(), QStringLiteral("Reimprimir Ticket"));
}

TEST_F(Ventana, EstadoInicialCobroDeServicios) {
    abrir();
    ventana_->show();
    auto* op = c<QComboBox>("cmbOperacionCS");
    EXPECT_EQ(elementos(op), (QStringList{"Consulta", "Pago", "Reversión (Anular)", "Reconsulta"}));
    EXPECT_EQ(op->currentText(), QStringLiteral("Consulta"));
    EXPECT_EQ(elementos(c<QComboBox>("cmbServicioCS")), (QStringList{"ICE Telefonía", "Electricidad"}));
    EXPECT_EQ(c<QComboBox>("cmbServicioCS")->currentText(), QStringLiteral("ICE Telefonía"));
    EXPECT_EQ(elementos(c<QComboBox>("cmbTipoLlaveCS")), QStringList{"Teléfono"});
    EXPECT_EQ(c<QComboBox>("cmbTipoLlaveCS")->currentText(), QStringLiteral("Teléfono"));
    EXPECT_EQ(c<QLabel>("Label7")->text(), QStringLiteral("Teléfono"));
    EXPECT_TRUE(c<QLineEdit>("edLlaveCS")->text().isEmpty());
    EXPECT_EQ(c<QPushButton>("btnProcesarCS")->text(), QStringLiteral("Procesar"));
    auto* pagar = c<QPushButton>("btnPagaTransaccion");
    EXPECT_EQ(pagar->text(), QStringLiteral("Pagar"));
    EXPECT_TRUE(pagar->isHidden());
    EXPECT_FALSE(pagar->isEnabled());
    EXPECT_EQ(c<QGroupBox>("gbDatosCliente")->title(), QStringLiteral("Datos del Cliente  "));
    EXPECT_EQ(c<QLabel>("Label29")->text(), QStringLiteral("Teléfono:"));
    for (const char* n : {"lblANombreDe", "lblTel_Doc", "lblPeriodo", "lblMonto"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(c<QLabel>(n)->text(), kGuiones);
    }
    EXPECT_TRUE(c<QLabel>("lblEstadoTransaccion")->isHidden());
    EXPECT_TRUE(c<QLabel>("lblSinRecibos")->isHidden());
    EXPECT_TRUE(c<QTreeWidget>("TreeView2")->isHidden());
    EXPECT_TRUE(c<QPlainTextEdit>("meDetallesCS")->isReadOnly());
    auto* g = c<QTableView>("GFiltraServicios");
    EXPECT_EQ(titulos(g), (QStringList{"A Nombre De", "Teléfono", "Periodo"}));
    // The demo shop has bill rows, yet the receipt list starts empty.
    EXPECT_EQ(datos_->TFiltraServicios.select(),
              QStringLiteral("select first 0 * from SERVICIOS_REDIXO where 1 <> 1"));
    EXPECT_TRUE(datos_->TFiltraServicios.activo());
    EXPECT_EQ(g->model()->rowCount(), 0);
}

TEST_F(Ventana, EstadoInicialContacto) {
    abrir();
    ventana_->show();
    QStringList textos;
    for (QLabel* l : ventana_->pestanaContacto()->findChildren<QLabel*>())
        textos << l->text();
    // Each text must equal some label's whole text, not merely appear inside one.
    for (const char* t : {"Central Telefónica:  2290-4417", "Ced. Jurídica:  3-101-604173",
                          "Cuenta Bancaria:", "Banco: BAC", "Moneda: Colones", "Versión 2.0"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(c<QLabel>("lbCuenta")->text().startsWith(QStringLiteral("Cuenta: ")));
    // The label must be longer than the 8 characters of its prefix, so an account number follows
    // it.
    EXPECT_GT(c<QLabel>("lbCuenta")->text().size(), 8);
    // The expected user is read from CONFIG through the SQL tool, with headings off and the result
    // trimmed, instead of being written into the test.
    const QString usuarioRed =
        base_->sql(QStringLiteral("set heading off; select RED_IXO_USUARIO from CONFIG;")).trimmed();
    EXPECT_EQ(c<QLabel>("lbUsuario")->text(), QStringLiteral("Usuario: ") + usuarioRed);
    EXPECT_EQ(c<QLabel>("lblConstruccion")->text(), QStringLiteral("Construcción 3"));

    auto* lista = c<QTableWidget>("lvCuentas");
    EXPECT_TRUE(lista->isHidden());
    // The list starts hidden although it already holds 24 rows in two columns of 233 pixels each.
    EXPECT_EQ(lista->rowCount(), 24);
    EXPECT_EQ(lista->horizontalHeaderItem(0)->text(), QStringLiteral("Banco"));
    EXPECT_EQ(lista->horizontalHeaderItem(1)->text(), QStringLiteral("Cuenta"));
    EXPECT_EQ(lista->columnWidth(0), 233);
    EXPECT_EQ(lista->columnWidth(1), 233);
    EXPECT_TRUE(lista->showGrid());
    auto* otras = c<QPushButton>("btnOtrasCuentas");
    EXPECT_EQ(otras->text(), QStringLiteral("Otras Cuentas"));
    // The list is still shown after two clicks, so a second click does not hide it again.
    otras->click();
    otras->click();
    EXPECT_FALSE(lista->isHidden());
}

// The terminal settings load at creation: the user from the 1st argument, this
// computer's PUERTOS row (created on first run), the drawer choice from datos.ini.
TEST_F(Ventana, CreacionCargaLaTerminal) {
    // Removing this computer's row makes abrir a first start. The row must then be created again,
    // with the ticket port TICKET.TXT.
    base_->sql(
        QStringLiteral("delete from PUERTOS where COMPUTADORA = '%1'; commit;").arg(GetComputerName()));
    abrir();
    EXPECT_EQ(terminal_.UsuarioLogueado, QStringLiteral("cajero1"));
    EXPECT_EQ(terminal_.PuertoTicket, QStringLiteral("TICKET.TXT"));
    EXPECT_TRUE(base_
                    ->sql(QStringLiteral("select count(*) from PUERTOS where COMPUTADORA = '%1';")
                              .arg(GetComputerName()))
                    .contains(QLatin1Char('1')));
    // With no drawer key in the copied ini, the box starts unticked and no notice is raised.
    EXPECT_FALSE(c<QCheckBox>("chAbreCajonRedIxo")->isChecked());
    EXPECT_TRUE(cajero_.avisos.empty());
}

TEST_F(Ventana, CajonDesdeDatosIni) {
    const struct {
        const char* caso;
        QByteArray linea;
        bool marcado;
    } casos[] = {
        {"S", "AbreCajonRedIxo=S", true},
        {"s minuscula", "AbreCajonRedIxo=s", false},
        {"N", "AbreCajonRedIxo=N", false},
        {"sin la clave", "Otra=S", false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // The terminal is reset for each case, so a drawer flag from the previous case cannot
        // satisfy this case's check.
        terminal_ = Terminal{};
        abrir(k.linea);
        auto* caja = c<QCheckBox>("chAbreCajonRedIxo");
        EXPECT_EQ(caja->isChecked(), k.marcado);
        // Ticking it at creation ran its click handler: the choice follows the box.
        EXPECT_EQ(terminal_.abreCajon, k.marcado);
        caja->click();
        EXPECT_EQ(terminal_.abreCajon, !k.marcado);
        // ...and is stored at once, for the next start.
        EXPECT_EQ(ArchivoIni::leer(ini_, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo")),
                  k.marcado ? u"N" : u"S");
        // Torn down in TearDown's order before the next case opens again.
        ventana_.reset();
        sesion_.reset();
        datos_.reset();
    }
}

// A database error while loading the settings is reported; the window still
// opens, without what the remaining creation steps would have set.
TEST_F(Ventana, ErrorDeBaseAlCrearSeReportaYLaVentanaAbre) {
    // A separate database, so the blocking trigger never touches the suite's shared one.
    BaseDePrueba bloqueada;
    // Deleting every PUERTOS row forces the window to insert this computer's row. The
    // before-insert trigger turns that insert into an error with a known message, which the
    // KORVANTE user is granted to raise.
    bloqueada.sql(QStringLiteral(
        "delete from PUERTOS;\n"
        "create exception E_PUERTOS 'PUERTOS bloqueado por el administrador';\n"
        "set term ^;\n"
        "create trigger PUERTOS_BLOQUEO for PUERTOS before insert as begin exception E_PUERTOS; end^\n"
        "set term ;^\n"
        "grant usage on exception E_PUERTOS to KORVANTE;\n"
        "commit;"));
    // abrir is not used because it copies the suite's ini. The window is built by hand over the
    // blocked database's own ini.
    ini_ = bloqueada.archivoIni();
    datos_ = std::make_unique<DatosModulo>(ini_);
    ASSERT_TRUE(datos_->ConectarBaseDatos(datos_->dbPVentas, datos_->TLee, datos_->TGraba,
                                          QStringLiteral("KORVANTE"), QStringLiteral("4KXWT7Qa"),
                                          QStringLiteral("Ubicacion"), cajero_));
    datos_->abrirConjuntos();
    sesion_ = std::make_unique<Sesion>(*datos_, terminal_, &reloj_);
    ventana_ = std::make_unique<VentanaPrincipal>(*sesion_, QStringList{"cajero1", "PVTRAMELOK"}, &cajero_);
    // Exactly one error notice is raised. The user from the first argument is already set, but the
    // ticket port is empty and the history dates are not today, so the steps after the failed load
    // did not run.
    ASSERT_EQ(cajero_.avisos.size(), 1u);
    EXPECT_EQ(cajero_.avisos[0].icono, Icono::Error);
    EXPECT_TRUE(cajero_.avisos[0].texto.contains(QStringLiteral("PUERTOS bloqueado")))
        << cajero_.avisos[0].texto.toStdString();
    EXPECT_EQ(terminal_.UsuarioLogueado, QStringLiteral("cajero1"));
    EXPECT_TRUE(terminal_.PuertoTicket.isEmpty());
    EXPECT_NE(c<QDateEdit>("dtpDesde")->date(), reloj_.hoy());
    ventana_->show();
    EXPECT_TRUE(ventana_->isVisible());
    // The build label is still filled despite the error.
    EXPECT_EQ(c<QLabel>("lblConstruccion")->text(), QStringLiteral("Construcción 3"));
}

// Bringing "Recargas Realizadas" to the front re-queries the top-up history every
// time; no other page re-queries anything.
TEST_F(Ventana, CambioDePaginaReconsultaSoloRecargasRealizadas) {
    abrir();
    ventana_->show();
    // Each spy counts openings of one data set: top-up history, services and receipts.
    QSignalSpy recargas(&datos_->TTransacciones, &ConjuntoDatos::abierto);
    QSignalSpy servicios(&datos_->TServicios, &ConjuntoDatos::abierto);
    QSignalSpy recibos(&datos_->TFiltraServicios, &ConjuntoDatos::abierto);
    auto* p = c<QTabWidget>("pRecargas");
    // Every switch to RecargasRealizadas opens TTransacciones again, even when it was just shown:
    // first one opening, then two.
    p->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    EXPECT_EQ(recargas.size(), 1);
    p->setCurrentIndex(VentanaPrincipal::RealizarRecarga);
    p->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    EXPECT_EQ(recargas.size(), 2);
    for (int i : {VentanaPrincipal::CobroServicios, VentanaPrincipal::HistorialServicios,
                  VentanaPrincipal::Contacto, VentanaPrincipal::RealizarRecarga})
        p->setCurrentIndex(i);
    EXPECT_EQ(recargas.size(), 2);
    EXPECT_EQ(servicios.size(), 0);
    EXPECT_EQ(recibos.size(), 0);
    // The grid shows the demo shop's stored top-ups once re-queried.
    p->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    auto* g = c<QTableView>("DBGrid1");
    const QString total =
        base_->sql(QStringLiteral("set heading off; select count(*) from TRANSACCIONES_RED_IXO;")).trimmed();
    // Loaded to the end before counting, because rowCount counts only the rows fetched so far.
    while (g->model()->canFetchMore({}))
        g->model()->fetchMore({});
    // Compared as text because the SQL tool answers with text.
    EXPECT_EQ(QString::number(g->model()->rowCount()), total);
}

// Each working page has its own cashier: log lines go to that page's detail
// log whichever page is in front, with its three looks; messages and questions
// go to the window's dialogs.
TEST_F(Ventana, CadaPaginaTieneSuCajero) {
    abrir();
    ventana_->show();
    // The Contacto page is in front, so the lines below must reach pages that are not shown.
    c<QTabWidget>("pRecargas")->setCurrentIndex(VentanaPrincipal::Contacto);
    Cajero& recarga = ventana_->pestanaRecarga()->cajero();
    Cajero& cobro = ventana_->pestanaCobro()->cajero();
    recarga.detalle(QStringLiteral("línea de recarga"));
    cobro.detalle(QStringLiteral("línea de servicios"));
    auto* meDetalle = c<QPlainTextEdit>("meDetalle");
    EXPECT_EQ(meDetalle->toPlainText(), QStringLiteral("línea de recarga"));
    EXPECT_EQ(c<QPlainTextEdit>("meDetallesCS")->toPlainText(), QStringLiteral("línea de servicios"));

    const struct {
        Aspecto aspecto;
        QColor fondo, texto;
    } aspectos[] = {{Aspecto::Exito, QColor(158, 255, 62), Qt::black},
                    {Aspecto::Fallo, QColor(255, 62, 62), Qt::white},
                    {Aspecto::Neutro, Qt::white, Qt::black}};
    // Each look sets both colours: success is green with black text, failure red with white, and
    // neutral white with black.
    for (const auto& a : aspectos) {
        recarga.aspectoDetalle(a.aspecto);
        EXPECT_EQ(meDetalle->palette().color(QPalette::Base), a.fondo);
        EXPECT_EQ(meDetalle->palette().color(QPalette::Text), a.texto);
    }
    // Clearing one page's log leaves the other page's log untouched.
    recarga.limpiarDetalle();
    EXPECT_TRUE(meDetalle->toPlainText().isEmpty());
    EXPECT_FALSE(c<QPlainTextEdit>("meDetallesCS")->toPlainText().isEmpty());

    // A notice from either page's cashier reaches the window's cashier, here the scripted one that
    // records it.
    cobro.aviso(Icono::Advertencia, QStringLiteral("Atención"), QStringLiteral("texto"));
    ASSERT_EQ(cajero_.avisos.size(), 1u);
    EXPECT_EQ(cajero_.avisos[0].titulo, QStringLiteral("Atención"));
    // The same holds for questions: the answer scripted on the window's cashier is what the page
    // cashier returns.
    cajero_.responder(QStringLiteral("¿Desea imprimir el comprobante?"), true);
    EXPECT_TRUE(
        recarga.pregunta(QStringLiteral("Atención"), QStringLiteral("¿Desea imprimir el comprobante?")));
}

// The pages hand their forms to the workflows as plain values.
TEST_F(Ventana, LasPaginasEntreganSuFormulario) {
    abrir();
    ventana_->show();
    c<QComboBox>("cbOperacion")->setCurrentIndex(1);
    c<QComboBox>("cbServicio")->setEditText(QStringLiteral("OTRA"));
    c<QComboBox>("cbImporte")->setEditText(QStringLiteral("1500"));
    c<QLineEdit>("edTelefono")->setText(QStringLiteral("88881234"));
    c<QLineEdit>("edDocumento")->setText(QStringLiteral("77"));
    // Operation index 1 is read back as PedidoRecarga::Reconsulta.
    const PedidoRecarga r = ventana_->pestanaRecarga()->pedido();
    EXPECT_EQ(r.operacion, PedidoRecarga::Reconsulta);
    // Free text that matches no entry gives service -1, while picking index 2 gives 2, so the
    // service is the list index.
    EXPECT_EQ(r.servicio, -1);
    EXPECT_EQ(r.importe, QStringLiteral("1500"));
    EXPECT_EQ(r.telefono, QStringLiteral("88881234"));
    EXPECT_EQ(r.documento, QStringLiteral("77"));
    c<QComboBox>("cbServicio")->setCurrentIndex(2);
    EXPECT_EQ(ventana_->pestanaRecarga()->pedido().servicio, 2);

    ResultadoRecarga res;
    res.recibo = QStringLiteral("123");
    res.estado = QStringLiteral("Exitosa");
    ventana_->pestanaRecarga()->mostrar(res);
    EXPECT_EQ(c<QLineEdit>("edNumRecibo")->text(), QStringLiteral("123"));
    EXPECT_EQ(c<QLineEdit>("edEstado")->text(), QStringLiteral("Exitosa"));
    EXPECT_EQ(c<QLineEdit>("edDocumento")->text(), QStringLiteral("77")); // unset: left as it is

    c<QComboBox>("cmbOperacionCS")->setCurrentIndex(1);
    c<QComboBox>("cmbServicioCS")->setCurrentIndex(1);
    c<QLineEdit>("edLlaveCS")->setText(QStringLiteral("1234567"));
    const PedidoCobro p = ventana_->pestanaCobro()->pedido();
    EXPECT_EQ(p.operacion, PedidoCobro::Pago);
    // Operation index 1 becomes PedidoCobro::Pago, and service index 1 becomes Electricidad.
    EXPECT_EQ(p.servicio, PedidoCobro::Electricidad);
    EXPECT_EQ(p.llave, QStringLiteral("1234567"));
    EXPECT_EQ(p.tipoLlaveTexto, c<QComboBox>("cmbTipoLlaveCS")->currentText());
}

// An error escaping a page's handler is reported through the general handler
// and the window goes on.
TEST_F(Ventana, ErrorEnUnManejadorSeReporta) {
    abrir();
    ventana_->show();
    // No read transaction: the re-query on bringing the page to the front fails.
    datos_->TLee.revertir();
    c<QTabWidget>("pRecargas")->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    ASSERT_EQ(cajero_.avisos.size(), 1u);
    EXPECT_EQ(cajero_.avisos[0].icono, Icono::Error);
    // The notice names TLee, the transaction whose rollback made the re-query fail.
    EXPECT_TRUE(cajero_.avisos[0].texto.contains(QStringLiteral("TLee")))
        << cajero_.avisos[0].texto.toStdString();
    EXPECT_TRUE(ventana_->isVisible());
}

// The drawer choice is stored whichever way the box changes.
TEST_F(Ventana, CajonSeGuardaConTecladoYLectorDePantalla) {
    // The box starts unticked from the ini, so the first toggle must store S.
    abrir("AbreCajonRedIxo=N");
    ventana_->show();
    auto* caja = c<QCheckBox>("chAbreCajonRedIxo");
    const auto guardado = [&] {
        return ArchivoIni::leer(ini_, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"));
    };
    caja->setFocus();
    // Space on the focused box toggles it without a mouse. The choice must still reach the ini and
    // the terminal.
    QTest::keyClick(caja, Qt::Key_Space);
    EXPECT_TRUE(caja->isChecked());
    EXPECT_EQ(guardado(), QStringLiteral("S"));
    EXPECT_TRUE(terminal_.abreCajon);

    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(caja);
    ASSERT_TRUE(acc && acc->actionInterface());
    // The accessibility toggle changes the box without a click, and the stored value and the
    // terminal still follow it.
    acc->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(caja->isChecked());
    EXPECT_EQ(guardado(), QStringLiteral("N"));
    EXPECT_FALSE(terminal_.abreCajon);
}

TEST_F(Ventana, InicializaFormularioSinEventos) {
    abrir();
    ventana_->show();
    auto* imp = c<QComboBox>("cbImporte");
    auto* op = c<QComboBox>("cbOperacion");
    op->setCurrentIndex(2);
    c<QComboBox>("cbServicio")->setCurrentIndex(2);
    imp->setEditText(QStringLiteral("Libre"));
    c<QLineEdit>("edTelefono")->setText(QStringLiteral("88881234"));
    c<QLineEdit>("edDocumento")->setText(QStringLiteral("77"));
    // The spies are attached after the form is changed, so they count only what
    // InicializaFormulario itself emits, which must be nothing.
    QSignalSpy cambiosImporte(imp, &QComboBox::currentIndexChanged);
    QSignalSpy cambiosOperacion(op, &QComboBox::currentIndexChanged);
    ventana_->InicializaFormulario();
    EXPECT_EQ(op->currentText(), QStringLiteral("Recarga"));
    EXPECT_EQ(c<QComboBox>("cbServicio")->currentText(), QStringLiteral("KOLBI"));
    // After the reset the amount is selected as item 1. In the initial state the text is the same
    // but the index is -1.
    EXPECT_EQ(imp->currentIndex(), 1);
    EXPECT_EQ(imp->currentText(), QStringLiteral("1000"));
    EXPECT_TRUE(c<QLineEdit>("edTelefono")->text().isEmpty());
    EXPECT_TRUE(c<QLineEdit>("edDocumento")->text().isEmpty());
    EXPECT_EQ(cambiosImporte.size(), 0);
    EXPECT_EQ(cambiosOperacion.size(), 0);
}

// Every input is found by its caption through the accessibility tree, grids and
// lists by their own names, and the keyboard reaches the inputs in reading order.
TEST_F(Ventana, AccesibleYUsableConTeclado) {
    abrir();
    ventana_->show();
    for (QWidget* w : ventana_->findChildren<QWidget*>()) {
        // The line edits inside combo boxes and date pickers belong to those.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        const bool entrada = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QDateEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
        // A view counts as a list only when its parent is not another view.
        const bool lista =
            qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QAbstractItemView*>(w->parentWidget());
        if (!entrada && !lista) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        // Combo box pop-ups and calendars are separate windows, so they are skipped.
        if (w->window() != ventana_.get()) // pop-up lists of combo boxes and calendars
            continue;
        if (lista) {
            EXPECT_FALSE(nombreAccesible(w).isEmpty());
        }
        if (entrada) {
            // Each input needs a non-empty accessible label, a QLabel whose buddy it is, and Tab
            // focus.
            EXPECT_FALSE(etiquetaAccesible(w).isEmpty());
            bool conEtiqueta = false;
            for (QLabel* l : ventana_->findChildren<QLabel*>())
                conEtiqueta |= l->buddy() == w;
            EXPECT_TRUE(conEtiqueta);
            EXPECT_NE(w->focusPolicy() & Qt::TabFocus, 0);
        }
    }
    EXPECT_EQ(etiquetaAccesible(c<QComboBox>("cbServicio")), QStringLiteral("Servicio Prepago"));
    EXPECT_EQ(etiquetaAccesible(c<QLineEdit>("edLlaveCS")), QStringLiteral("Teléfono"));
    EXPECT_EQ(etiquetaAccesible(c<QDateEdit>("dtpDesdeCS")), QStringLiteral("Desde"));

    // Tab order on the first page follows the form from top to bottom.
    QStringList orden;
    QWidget* w = c<QComboBox>("cbOperacion");
    // Walks the focus chain from cbOperacion. It skips widgets Tab cannot reach, hidden ones, ones
    // that pass focus to a proxy and editors inside combo boxes. It collects up to six names, and
    // only the first five are compared.
    for (int i = 0; i < 6 && w; ++i, w = w->nextInFocusChain()) {
        while (w && (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(ventana_.get()) ||
                     w->focusProxy() || qobject_cast<QComboBox*>(w->parentWidget())))
            w = w->nextInFocusChain();
        if (w) orden << w->objectName();
    }
    EXPECT_EQ(orden.mid(0, 5),
              (QStringList{"cbOperacion", "cbServicio", "cbImporte", "edTelefono", "btnAceptar"}));
}

// Screenshots of every page for a person to look at: REDIXO_CAPTURAS=<folder>.
TEST_F(Ventana, Capturas) {
    const QString carpeta = qEnvironmentVariable("REDIXO_CAPTURAS");
    if (carpeta.isEmpty()) GTEST_SKIP() << "REDIXO_CAPTURAS not set";
    abrir();
    ventana_->show();
    QDir().mkpath(carpeta);
    auto* p = c<QTabWidget>("pRecargas");
    // The other-accounts list is opened first so the Contacto picture shows it.
    c<QPushButton>("btnOtrasCuentas")->click();
    for (int i = 0; i < p->count(); ++i) {
        p->setCurrentIndex(i);
        QTest::qWait(50);
        // One image per page, named by its index: pagina0.png, pagina1.png and so on.
        EXPECT_TRUE(ventana_->grab().save(QStringLiteral("%1/pagina%2.png").arg(carpeta).arg(i)));
    }
}

TEST_F(Ventana, ReimprimirTicketDesdeElHistorialDeRecargas) {
    base_->sql(QStringLiteral("insert into TRANSACCIONES_RED_IXO(TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, "
                              "MONTO, COMPROBANTE, FECHA, "
                              "RECARGA_ESTADO, USUARIO_LOGUEADO) values('Recarga', 1, 88776655, 1500, 4321, "
                              "'2026-12-01 10:00:00', 2, "
                              "'cajero1'); commit;"));
    abrir();
    // Set after abrir, because creating the window loads the terminal settings and would replace
    // the port.
    terminal_.PuertoTicket = dir_.filePath(QStringLiteral("ticket.prn"));
    ventana_->show();
    c<QTabWidget>("pRecargas")->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    auto* grilla = c<QTableView>("DBGrid1");
    ASSERT_GE(grilla->model()->rowCount(), 1);
    // The row the cashier picks is the one the reprint reads.
    const int fila = grilla->model()->rowCount() - 1;
    grilla->setCurrentIndex(grilla->model()->index(fila, 0));
    // Picking a grid row moves the data set's current row too, and that row is what the reprint
    // reads.
    EXPECT_EQ(datos_->TTransacciones.filaActual(), fila);
    ASSERT_EQ(datos_->TTransacciones.entero(QStringLiteral("COMPROBANTE")), 4321);
    ventana_->pestanaRecargasRealizadas()->accionReimprimir()->trigger();
    QFile ticket(terminal_.PuertoTicket);
    ASSERT_TRUE(ticket.open(QIODevice::ReadOnly));
    const QByteArray bytes = ticket.readAll();
    // Service code 1 is printed as "ICE Kolbi Prepago".
    EXPECT_TRUE(bytes.contains("ICE Kolbi Prepago")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("4321"));
    EXPECT_TRUE(bytes.endsWith("\x1b\x69\r\n"));
    EXPECT_TRUE(cajero_.avisos.empty());
}
