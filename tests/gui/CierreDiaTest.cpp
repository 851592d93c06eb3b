// "Cierre del Día": the dialog runs the reconciliation of the picked day and
// shows its differences and totals; a network that cannot list the day is
// told and leaves the tables empty.
#include "DialogoCierreDia.h"
#include "SesionDePrueba.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The ledger is stamped by the database server's clock: the day is the real one.
struct Cierre {
    SesionDePrueba s{QDateTime::currentDateTime()};
    DialogoCierreDia dialogo{*s.sesion, s.cajero()};

    template <class T> T* c(const char* nombre) {
        T* w = dialogo.findChild<T*>(QLatin1String(nombre));
        EXPECT_TRUE(w) << nombre;
        return w;
    }
    // A payment the ledger holds and the network never saw.
    void pagoDesconocido() {
        s.base.sql(QStringLiteral(
            "insert into SERVICIOS_REDIXO (CONSECUTIVO_TRANSACCION, COD_SERVICIO, TIPO_LLAVE, LLAVE, COD_ERROR, "
            "LLAVE_PAGO, MONTO, REFERENCIA, FECHA_TRANSACCION, TIPO_TRANSACCION) values (9001, '25', '7', "
            "'22229999', '00', '25-22229999-201403', '3000.00', '799999', current_date, 'Pago'); insert into "
            "CAJA_DIARIA (CODIGO_MOVIMIENTO, COMPROBANTE, IMPORTE_EFECTIVO, CONCEPTO, USUARIO, NRO_CAJA) values "
            "(9, '000000799999', 3000, 'Pago', 'ana', 1); commit;"));
    }
};
} // namespace

TEST(CierreDia, MuestraDiferenciasYTotales) {
    Cierre k;
    k.pagoDesconocido();
    EXPECT_EQ(k.c<QDateEdit>("dtpDiaCierre")->date(), k.s.reloj.hoy());
    EXPECT_FALSE(k.c<QPushButton>("btnImprimirCierre")->isEnabled());
    QTest::mouseClick(k.c<QPushButton>("btnConciliar"), Qt::LeftButton);

    auto* diferencias = k.c<QTableWidget>("gridDiferencias");
    ASSERT_EQ(diferencias->rowCount(), 1);
    EXPECT_EQ(diferencias->item(0, 0)->text(), QStringLiteral("En la tienda, desconocido en Red Ixó"));
    EXPECT_EQ(diferencias->item(0, 2)->text(), QStringLiteral("799999"));
    EXPECT_EQ(diferencias->item(0, 4)->text(), QStringLiteral("3,000.00"));
    EXPECT_FALSE(diferencias->item(0, 6)->text().isEmpty());
    auto* totales = k.c<QTableWidget>("gridTotales");
    ASSERT_GT(totales->rowCount(), 0);
    EXPECT_EQ(totales->item(totales->rowCount() - 1, 0)->text(), QStringLiteral("Caja diaria"));
    EXPECT_EQ(totales->item(totales->rowCount() - 1, 3)->text(), QStringLiteral("3,000.00"));
    EXPECT_TRUE(k.c<QLabel>("lbEstadoCierre")->text().contains(QStringLiteral("1 diferencia")));
    EXPECT_TRUE(k.c<QPushButton>("btnImprimirCierre")->isEnabled());
    EXPECT_TRUE(k.s.cajero().avisos.empty());
}

TEST(CierreDia, RedSinListaLoDice) {
    Cierre k;
    k.s.red.falla(QStringLiteral("http500"), QStringLiteral("TransaccionesServicio"), {{"veces", "0"}});
    QTest::mouseClick(k.c<QPushButton>("btnConciliar"), Qt::LeftButton);
    ASSERT_EQ(k.s.cajero().avisos.size(), 1u);
    EXPECT_EQ(k.s.cajero().avisos[0].titulo, QStringLiteral("Cierre del Día"));
    EXPECT_TRUE(k.s.cajero().avisos[0].texto.contains(QStringLiteral("No se cambió nada")));
    EXPECT_EQ(k.c<QTableWidget>("gridDiferencias")->rowCount(), 0);
    EXPECT_FALSE(k.c<QPushButton>("btnImprimirCierre")->isEnabled());
}
