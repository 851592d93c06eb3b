// The two top-up pages wired to the workflow and the history, on the real
// window: the controls each handler adapts, "Procesar" against the simulator,
// the busy window while the network answers, and the history's filters.
#include "ApoyoGui.h"
#include "ModeloConjunto.h"
#include "Ocupado.h"
#include "ReporteErrores.h"
#include "SesionDePrueba.h"
#include "TabRealizarRecarga.h"
#include "TabRecargasRealizadas.h"
#include "VentanaDePrueba.h"
#include "VentanaPrincipal.h"
#include "data/TRDatos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

#include "../print/ApoyoImpresion.h"

namespace {
// This is the exact wording of the print question. The scripted cashier is told its answer by this
// text, so it must match what the workflow asks.
const QString kImprimir = QStringLiteral("¿Desea imprimir el comprobante?");

class RecargaGui : public VentanaDePrueba {
protected:
    // Reads one column of the top-up history grid as strings, row by row. The model is drained
    // with fetchMore first, because rowCount only counts rows loaded so far and a lazily filled
    // model would otherwise give a short list.
    QStringList columna(int col) {
        auto* g = c<QTableView>("DBGrid1");
        while (g->model()->canFetchMore({}))
            g->model()->fetchMore({});
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, col).data().toString();
        return r;
    }
};

// Counts the simulator's received requests whose "operacion" field is "ProcesoGeneral". The bool
// comparison adds 1 for each match, and requests of any other operation are not counted.
int pedidosEnviados(const SimuladorRed& red) {
    int n = 0;
    for (const auto& p : red.peticiones())
        n += p.toObject().value(QStringLiteral("operacion")).toString() == QLatin1String("ProcesoGeneral");
    return n;
}
} // namespace

TEST_F(RecargaGui, LaOperacionEligeLosControles) {
    abrir();
    auto* op = c<QComboBox>("cbOperacion");
    auto* doc = c<QLineEdit>("edDocumento");
    c<QLineEdit>("edTelefono")->setText(QStringLiteral("88881234"));
    const char* const telefonoServicioImporte[] = {"lbTelefono", "lbServicio", "lbImporte",
                                                   "cbServicio", "cbImporte",  "edTelefono"};
    const struct {
        int indice;
        const char* etiqueta; // of lbDoc; null: hidden
        bool editable;
    } casos[] = {{1, "Nº Comprobante", true}, {2, "Saldo", false}, {0, nullptr, false}};
    // Index 1 shows the document box as an editable voucher number. Index 2 shows it as a disabled
    // Saldo. Index 0 hides it and shows phone, service and amount instead.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.indice);
        // The box gets text before every switch, so the emptiness check below proves the switch
        // cleared it.
        doc->setText(QStringLiteral("77"));
        op->setCurrentIndex(k.indice);
        EXPECT_EQ(c<QLabel>("lbDoc")->isVisible(), k.etiqueta != nullptr);
        EXPECT_EQ(doc->isVisible(), k.etiqueta != nullptr);
        for (const char* n : telefonoServicioImporte)
            EXPECT_EQ(c<QWidget>(n)->isVisible(), k.etiqueta == nullptr) << n;
        if (!k.etiqueta) continue;
        EXPECT_EQ(c<QLabel>("lbDoc")->text(), QString::fromUtf8(k.etiqueta));
        EXPECT_EQ(doc->isEnabled(), k.editable);
        EXPECT_TRUE(doc->text().isEmpty());
    }
    // The hidden boxes kept their contents.
    EXPECT_EQ(c<QLineEdit>("edTelefono")->text(), QStringLiteral("88881234"));
}

TEST_F(RecargaGui, LibreVaciaElImporte) {
    abrir();
    auto* imp = c<QComboBox>("cbImporte");
    // Index 6 is 10000, the last fixed amount, so one Down key lands on index 7, "Libre". That
    // entry must leave the edit text empty instead of showing the word.
    imp->setCurrentIndex(6);
    imp->setFocus();
    QTest::keyClick(imp, Qt::Key_Down); // "Libre", as the cashier picks it
    EXPECT_EQ(imp->currentIndex(), 7);
    EXPECT_TRUE(imp->currentText().isEmpty());
    // Going back up restores the fixed amount's text.
    QTest::keyClick(imp, Qt::Key_Up);
    EXPECT_EQ(imp->currentText(), QStringLiteral("10000"));
}

// "Procesar" hands the form to the workflow and shows what it reports: the
// result boxes, the log and its look, the reset form; the history lists it.
TEST_F(RecargaGui, ProcesarMuestraElResultado) {
    abrir();
    auto* log = c<QPlainTextEdit>("meDetalle");
    c<QLineEdit>("edTelefono")->setText(QStringLiteral("88881234"));
    // The answer is set before the click because the question is asked inside the click, which
    // returns only after the whole operation.
    s_.cajero().responder(kImprimir, true);
    QTest::mouseClick(c<QPushButton>("btnAceptar"), Qt::LeftButton);
    EXPECT_EQ(c<QLineEdit>("edFecha")->text(), QStringLiteral("12/12/2026"));
    EXPECT_EQ(c<QLineEdit>("edTelefonoResult")->text(), QStringLiteral("88881234"));
    EXPECT_FALSE(c<QLineEdit>("edNumRecibo")->text().isEmpty());
    const QString comprobante = c<QLineEdit>("edNumComprobante")->text();
    EXPECT_GT(comprobante.toInt(), 0);
    // A successful sale leaves exactly two line breaks in the log.
    EXPECT_EQ(log->toPlainText().count(QLatin1Char('\n')), 2) << log->toPlainText().toStdString();
    // 158, 255, 62 is the success background, the same colour the per-page cashier test checks for
    // Aspecto::Exito.
    EXPECT_EQ(log->palette().color(QPalette::Base), QColor(158, 255, 62));
    // Printed: the form is back at its start.
    EXPECT_TRUE(c<QLineEdit>("edTelefono")->text().isEmpty());
    EXPECT_EQ(c<QComboBox>("cbImporte")->currentText(), QStringLiteral("1000"));
    // The ticket file ends with the same trailing sequence the history reprint test checks, so the
    // yes answer did print.
    EXPECT_TRUE(leerArchivo(s_.terminal.PuertoTicket).endsWith("\x1b\x69\r\n"));

    // This phone, with the second service, comes back refused. That gives the failure look: red
    // background, white text and one "Recarga Fallida" notice.
    c<QLineEdit>("edTelefono")->setText(QStringLiteral("88880005"));
    c<QComboBox>("cbServicio")->setCurrentIndex(1);
    QTest::mouseClick(c<QPushButton>("btnAceptar"), Qt::LeftButton);
    EXPECT_EQ(log->palette().color(QPalette::Base), QColor(255, 62, 62));
    EXPECT_EQ(log->palette().color(QPalette::Text), QColor(Qt::white));
    ASSERT_EQ(s_.cajero().avisos.size(), 1u);
    EXPECT_EQ(s_.cajero().avisos[0].titulo, QStringLiteral("Recarga Fallida"));
    // The service box shows KOLBI again although TUYO was picked, so the form is reset after a
    // refusal too. The history below still records this sale as Tuyo.
    EXPECT_EQ(c<QComboBox>("cbServicio")->currentText(), QStringLiteral("KOLBI"));
    // Each processed sale takes the next voucher number, refused sales included.
    EXPECT_EQ(c<QLineEdit>("edNumComprobante")->text(), QString::number(comprobante.toInt() + 1));

    // A press that is refused leaves the last results where they were.
    c<QComboBox>("cbImporte")->setEditText(QStringLiteral("99"));
    // With amount 99 the press is refused, and the voucher box keeps the refused sale's number.
    c<QLineEdit>("edTelefono")->setText(QStringLiteral("88881234"));
    QTest::mouseClick(c<QPushButton>("btnAceptar"), Qt::LeftButton);
    EXPECT_EQ(c<QLineEdit>("edNumComprobante")->text(), QString::number(comprobante.toInt() + 1));

    c<QTabWidget>("pRecargas")->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    // Only the two processed sales are listed; the refused press added no row. Column 3 is the
    // service, in the history's own spelling.
    EXPECT_EQ(columna(3), (QStringList{"Kolbi", "Tuyo"}));
}

// While the network takes its time the window is busy: wait cursor, input
// dropped (a second press sends nothing), the question still answered.
TEST_F(RecargaGui, OcupadaMientrasLaRedResponde) {
    abrir();
    // The simulator takes 1500 ms over ProcesoGeneral, so the 500 ms timer fires while the first
    // request is still pending.
    s_.red.falla(QStringLiteral("lento"), QStringLiteral("ProcesoGeneral"),
                 {{QStringLiteral("ms"), QStringLiteral("1500")}});
    c<QLineEdit>("edTelefono")->setText(QStringLiteral("88881234"));
    s_.cajero().responder(kImprimir, false);
    auto* boton = c<QPushButton>("btnAceptar");
    bool ocupada = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // Runs inside the event processing that goes on while the first click waits for the network.
    // It samples the busy state and the cursor at that moment, then tries a second press, which
    // must be dropped.
    QTimer::singleShot(500, [&] {
        ocupada = Ocupado::activo();
        if (QApplication::overrideCursor()) cursor = QApplication::overrideCursor()->shape();
        QTest::mouseClick(boton, Qt::LeftButton);
    });
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_TRUE(ocupada);
    EXPECT_EQ(cursor, Qt::WaitCursor);
    // Only one request reached the simulator, so the second press was dropped rather than queued
    // for later.
    EXPECT_EQ(pedidosEnviados(s_.red), 1);
    EXPECT_FALSE(Ocupado::activo());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // One print question means the single sale ran to its end.
    EXPECT_TRUE(s_.cajero().preguntas.size() == 1);
}

TEST_F(RecargaGui, FiltrosDelHistorial) {
    // Rows 11 and 12 are on 12 December 2026, the clock's today, and row 13 is on the 1st. Row 11
    // sits half a second before midnight, so a day filter that cut the day's last moments would
    // lose it. The three rows differ in RECARGA_ESTADO (2, 99 and 5) and in their phones' first
    // digits.
    s_.base.sql(QStringLiteral("insert into TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, "
                               "RECARGA_ESTADO, COD_SERVICIO) values "
                               "(11, 88881234, '2026-12-12 23:59:59.5000', 2, 1);"
                               "insert into TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, "
                               "RECARGA_ESTADO, COD_SERVICIO) values "
                               "(12, 70001234, '2026-12-12 08:00:00', 99, 2);"
                               "insert into TRANSACCIONES_RED_IXO (COMPROBANTE, TELEFONO, FECHA, "
                               "RECARGA_ESTADO, COD_SERVICIO) values "
                               "(13, 88885555, '2026-12-01 08:00:00', 5, 3);"
                               "commit;"));
    abrir();
    // Grid column 2 holds the voucher number.
    const int comprobante = 2;
    // Created with today's dates, the list holds today's top-ups.
    EXPECT_EQ(columna(comprobante), (QStringList{"11", "12"}));

    auto* p = c<QTabWidget>("pRecargas");
    p->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    // Brought to the front, the page re-queries without its filters, so all three rows show,
    // including 13 from an earlier day.
    EXPECT_EQ(columna(comprobante), (QStringList{"11", "12", "13"}));
    // One keystroke brings the filter back.
    auto* telefono = c<QLineEdit>("edBuscarTelefono");
    telefono->setFocus();
    // The keystroke applies every filter again: the phone filter "8" drops 12, and the date range,
    // still today, drops 13.
    QTest::keyClick(telefono, Qt::Key_8);
    EXPECT_EQ(columna(comprobante), (QStringList{"11"}));
    telefono->clear();

    auto* resultado = c<QComboBox>("cbTransaccion");
    resultado->setFocus();
    // End picks the last entry. Only row 12, stored with result 99, is listed under it.
    QTest::keyClick(resultado, Qt::Key_End); // "Sin Verificar"
    EXPECT_EQ(resultado->currentText(), QStringLiteral("Sin Verificar"));
    EXPECT_EQ(columna(comprobante), (QStringList{"12"}));

    auto* desde = c<QDateEdit>("dtpDesde");
    auto* hasta = c<QDateEdit>("dtpHasta");
    resultado->setCurrentIndex(0);
    // Moving Desde back to the 1st brings 13 into range.
    desde->setDate(QDate(2026, 12, 1));
    EXPECT_EQ(columna(comprobante), (QStringList{"11", "12", "13"}));
    // A Hasta earlier than Desde is not kept. The box returns to the clock's today, and the list
    // stays the same.
    hasta->setDate(QDate(2026, 11, 30)); // before "Desde": back to today
    EXPECT_EQ(hasta->date(), s_.reloj.hoy());
    EXPECT_EQ(columna(comprobante), (QStringList{"11", "12", "13"}));

    // After the filters are cleared, a Desde of the 12th leaves only that day's rows, including
    // the one at 23:59:59.5.
    QTest::mouseClick(c<QPushButton>("btLimpiar"), Qt::LeftButton);
    desde->setDate(QDate(2026, 12, 12));
    EXPECT_EQ(columna(comprobante), (QStringList{"11", "12"}));
    // None of the filter changes raised a notice.
    EXPECT_TRUE(s_.cajero().avisos.empty());
}

// The reprint of the row picked in the grid, byte for byte.
TEST_F(RecargaGui, ReimprimeLaFilaElegida) {
    // Row 77 is the one reprinted. Its user has an accented letter and its amount has seven digits
    // with cents. The two header styles differ only in letter case.
    s_.base.sql(QStringLiteral(
        "update CONFIG set RED_IXO_USUARIO = 'tienda01', RED_IXO_NOMBRE_ENTIDAD = 'Abarrotes José', "
        "ESTILO_ENC_1 = 'Negrita', ESTILO_ENC_2 = 'negrita';"
        "insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, "
        "FECHA, "
        "USUARIO_LOGUEADO, RECARGA_ESTADO) values ('Recarga', 1, 88881111, 500, 76, '2024-02-27 09:00:00', "
        "'ana', "
        "2);"
        "insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COMPROBANTE, "
        "FECHA, "
        "USUARIO_LOGUEADO, RECARGA_ESTADO) values ('Recarga', 3, 60001234, 1234567.50, 77, '2024-02-28 "
        "09:15:00', "
        "'Muñoz', 2);"
        "commit;"));
    // The configuration data set is reopened so the window reads the user, shop name and header
    // styles written above when it opens.
    s_.datos().TConfig.reabrir();
    abrir();
    c<QTabWidget>("pRecargas")->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    auto* grilla = c<QTableView>("DBGrid1");
    // The row is found by its voucher number, not by position, because the grid's order comes from
    // the query.
    const int fila = int(columna(2).indexOf(QStringLiteral("77")));
    ASSERT_GE(fila, 0);
    grilla->setCurrentIndex(grilla->model()->index(fila, 0));
    ventana_->pestanaRecargasRealizadas()->accionReimprimir()->trigger();
    // The ticket file is compared byte for byte with a stored reference file.
    EXPECT_TRUE(mismosBytes(leerArchivo(s_.terminal.PuertoTicket), golden("reimpresion_recarga.bin")));
    EXPECT_TRUE(s_.cajero().avisos.empty());
}

// Screenshots for a person to look at: REDIXO_CAPTURAS=<folder>. A top-up
// sold and printed, one the network refused, one left unverified, and the
// history that lists them.
TEST_F(RecargaGui, Capturas) {
    const QString carpeta = qEnvironmentVariable("REDIXO_CAPTURAS");
    // Skipped unless the variable names a folder, so ordinary runs write no images.
    if (carpeta.isEmpty()) GTEST_SKIP() << "REDIXO_CAPTURAS not set";
    QDir().mkpath(carpeta);
    abrir();
    const auto capturar = [&](const char* nombre) {
        // The short wait lets pending paint events run before the window is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(ventana_->grab().save(carpeta + QLatin1Char('/') + QLatin1StringView(nombre)));
    };
    const auto procesar = [&](const char* telefono) {
        c<QLineEdit>("edTelefono")->setText(QString::fromLatin1(telefono));
        QTest::mouseClick(c<QPushButton>("btnAceptar"), Qt::LeftButton);
    };
    s_.cajero().responder(kImprimir, true);
    procesar("88881234");
    capturar("recarga-exitosa.png");
    QFile::copy(s_.terminal.PuertoTicket, carpeta + QStringLiteral("/TICKET.TXT"));
    procesar("88880005");
    capturar("recarga-fallida.png");
    // The next two ProcesoGeneral requests are cut, which leaves the sale without a confirmed
    // result.
    s_.red.falla(QStringLiteral("cortar"), QStringLiteral("ProcesoGeneral"),
                 {{QStringLiteral("veces"), QStringLiteral("2")}});
    procesar("88884444");
    capturar("recarga-sin-verificar.png");
    // The unverified sale's voucher number is kept for the re-query below.
    const QString comprobante = c<QLineEdit>("edNumComprobante")->text();
    // Another sale to the same phone waits for the re-query.
    procesar("88884444");
    capturar("recarga-pendiente-de-reconsulta.png");
    // The re-query settles it: booked, ticket offered.
    s_.red.sinFallas();
    // With the faults cleared, a re-query of that voucher settles the sale.
    c<QComboBox>("cbOperacion")->setCurrentIndex(PedidoRecarga::Reconsulta);
    c<QLineEdit>("edDocumento")->setText(comprobante);
    s_.cajero().responder(kImprimir, false);
    QTest::mouseClick(c<QPushButton>("btnAceptar"), Qt::LeftButton);
    capturar("recarga-liquidada.png");
    c<QTabWidget>("pRecargas")->setCurrentIndex(VentanaPrincipal::RecargasRealizadas);
    capturar("recargas-realizadas.png");
}
