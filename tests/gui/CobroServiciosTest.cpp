// "Cobro de Servicios" wired to the bill workflows, on the real window: the
// entry's reactions, "Procesar", the row click and the second-step button
// against the simulator, the busy window, and the state the page keeps from
// one press to the next.
#include "ApoyoGui.h"
#include "ReporteErrores.h"
#include "SesionDePrueba.h"
#include "TabCobroServicios.h"
#include "VentanaDePrueba.h"
#include "VentanaPrincipal.h"
#include "data/TRDatos.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
const QString kGuiones = QStringLiteral("_______________________");

class CobroGui : public VentanaDePrueba {
protected:
    void abrir() {
        VentanaDePrueba::abrir();
        c<QTabWidget>("pRecargas")->setCurrentIndex(VentanaPrincipal::CobroServicios);
    }

    void procesar(int operacion, const QString& llave) {
        c<QComboBox>("cmbOperacionCS")->setCurrentIndex(operacion);
        c<QLineEdit>("edLlaveCS")->setText(llave);
        QTest::mouseClick(c<QPushButton>("btnProcesarCS"), Qt::LeftButton);
    }
    void clicEnFila(int fila) {
        auto* g = c<QTableView>("GFiltraServicios");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(fila, 0)).center());
    }
    int pagosEnviados() const {
        int n = 0;
        for (const auto& p : s_.red.peticiones())
            n += p.toObject().value(QStringLiteral("operacion")).toString() == QLatin1String("PagarServicio");
        return n;
    }
};
} // namespace

TEST_F(CobroGui, LaEntradaReacciona) {
    abrir();
    auto* servicio = c<QComboBox>("cmbServicioCS");
    auto* tipo = c<QComboBox>("cmbTipoLlaveCS");
    auto* label7 = c<QLabel>("Label7");
    auto* label29 = c<QLabel>("Label29");
    auto* grilla = c<QTableView>("GFiltraServicios");

    servicio->setCurrentIndex(PedidoCobro::Electricidad);
    EXPECT_EQ(elementos(tipo), (QStringList{"Factura", "Localización", "NISE"}));
    EXPECT_EQ(tipo->currentIndex(), -1);
    EXPECT_EQ(label7->text(), QStringLiteral("NISE"));
    EXPECT_EQ(label29->text(), QStringLiteral("NISE:"));
    EXPECT_EQ(titulos(grilla).value(1), QStringLiteral("NISE"));

    tipo->setCurrentIndex(1);
    EXPECT_EQ(label7->text(), QStringLiteral("Localización"));
    EXPECT_EQ(label29->text(), QStringLiteral("Localización:"));
    EXPECT_EQ(titulos(grilla).value(1), QStringLiteral("NISE"));
    // The captions end next to their fields, whatever their length.
    for (QLabel* l : {label7, label29}) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(l->alignment() & Qt::AlignRight);
    }
    EXPECT_LE(label7->geometry().right(), c<QLineEdit>("edLlaveCS")->geometry().left());

    servicio->setCurrentIndex(PedidoCobro::TelefoniaICE);
    EXPECT_EQ(elementos(tipo), QStringList{"Teléfono"});
    EXPECT_EQ(tipo->currentIndex(), -1);
    EXPECT_EQ(label7->text(), QStringLiteral("Teléfono"));
    EXPECT_EQ(titulos(grilla).value(1), QStringLiteral("Teléfono"));
    EXPECT_TRUE(s_.cajero().avisos.empty());
}

// A whole payment through the page: what each press shows.
TEST_F(CobroGui, PagoDesdeLaPagina) {
    abrir();
    auto* pagar = c<QPushButton>("btnPagaTransaccion");
    // While the query runs the window is busy: the wait cursor is up.
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QTimer::singleShot(0, [&] {
        if (QApplication::overrideCursor()) cursor = QApplication::overrideCursor()->shape();
    });
    procesar(PedidoCobro::Pago, QStringLiteral("22223333"));
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    EXPECT_EQ(c<QTableView>("GFiltraServicios")->model()->rowCount(), 1);
    EXPECT_EQ(c<QLabel>("lblANombreDe")->text(), QStringLiteral("MARIA RODRIGUEZ SOTO"));
    EXPECT_EQ(c<QLabel>("lblMonto")->text(), QStringLiteral("¢12,500.00"));
    EXPECT_TRUE(c<QLabel>("lblSinRecibos")->isHidden());
    EXPECT_FALSE(pagar->isHidden());
    EXPECT_FALSE(pagar->isEnabled());
    // The entry is back at rest.
    EXPECT_EQ(c<QComboBox>("cmbOperacionCS")->currentIndex(), 0);
    EXPECT_EQ(c<QComboBox>("cmbTipoLlaveCS")->currentText(), QStringLiteral("Teléfono"));
    EXPECT_TRUE(c<QLineEdit>("edLlaveCS")->text().isEmpty());

    // Moving to the row with the keyboard sets nothing; a click does.
    auto* g = c<QTableView>("GFiltraServicios");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_FALSE(pagar->isEnabled());
    clicEnFila(0);
    EXPECT_EQ(pagar->text(), QStringLiteral("Pagar"));
    EXPECT_TRUE(pagar->isEnabled());

    QTest::mouseClick(pagar, Qt::LeftButton);
    EXPECT_EQ(pagosEnviados(), 1);
    EXPECT_TRUE(pagar->isHidden());
    EXPECT_FALSE(pagar->isEnabled());
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_FALSE(c<QLabel>("lblEstadoTransaccion")->isHidden());
    EXPECT_EQ(c<QLabel>("lblEstadoTransaccion")->text(), QStringLiteral("Pago aplicado correctamente"));
    QFile ticket(ticket_);
    ASSERT_TRUE(ticket.open(QIODevice::ReadOnly));
    QFile esperado(QStringLiteral(REDIXO_FIXTURES_DIR "/billpay/telefono_pago_demo.bin"));
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    EXPECT_EQ(ticket.readAll(), esperado.readAll());
    EXPECT_TRUE(s_.cajero().avisos.empty());

    // Another operation chosen: the panel goes back to its blanks.
    c<QComboBox>("cmbOperacionCS")->setCurrentIndex(PedidoCobro::Reconsulta);
    EXPECT_EQ(c<QLabel>("lblANombreDe")->text(), kGuiones);
    EXPECT_TRUE(c<QLabel>("lblEstadoTransaccion")->isHidden());
}

// A payment whose answer was lost is on record in the journal: a second press
// of the same page sends nothing.
TEST_F(CobroGui, UnPagoPerdidoNoSeEnviaDeNuevo) {
    abrir();
    procesar(PedidoCobro::Pago, QStringLiteral("22223333"));
    clicEnFila(0);
    s_.red.falla(QStringLiteral("cortar"), QStringLiteral("PagarServicio"));
    auto* pagar = c<QPushButton>("btnPagaTransaccion");
    QTest::mouseClick(pagar, Qt::LeftButton);
    ASSERT_EQ(s_.cajero().avisos.size(), 3u);
    EXPECT_EQ(s_.cajero().avisos[2].titulo, QStringLiteral("Pago sin confirmar"));
    EXPECT_TRUE(pagar->isEnabled());

    QTest::mouseClick(pagar, Qt::LeftButton);
    EXPECT_EQ(pagosEnviados(), 1);
    ASSERT_EQ(s_.cajero().avisos.size(), 4u);
    EXPECT_EQ(s_.cajero().avisos[3].titulo, QStringLiteral("Pago ya enviado"));
}
