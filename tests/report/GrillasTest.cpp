// The two history pages show every date and amount whole: the grid's date
// and amount columns are as wide as their widest cell. With
// REDIXO_MUESTRAS=FOLDER a picture of each page is left there (the README's).
#include "ApoyoReporte.h"
#include "TabHistorialServicios.h"
#include "TabRecargasRealizadas.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace {
// The rows stress width. One time is at midnight and another at 23:58:59, the balance and an
// amount are in the millions, and one name is long.
const char* const kHistorias = R"SQL(
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, SALDO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, RECARGA_DETALLE, ERROR_DESCRIPCION)
  VALUES ('Recarga', 1, 88881111, 1000, 1234567.89, 9101, '2026-12-12 00:00:00', 'ana', 2, 'Recarga aplicada', 'Transacción exitosa');
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, SALDO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, RECARGA_DETALLE, ERROR_DESCRIPCION)
  VALUES ('Recarga', 2, 88882222, 25000, 1209567.89, 9102, '2026-12-12 23:58:59', 'ana', 2, 'Recarga aplicada', 'Transacción exitosa');
INSERT INTO TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, SALDO, COMPROBANTE, FECHA, USUARIO_LOGUEADO, RECARGA_ESTADO, RECARGA_DETALLE, ERROR_DESCRIPCION)
  VALUES ('Recarga', 3, 88883333, 500, 0, 9103, '2026-12-12 10:15:00', 'jose', 5, '', 'El número no acepta recargas');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, PERIODO, FECHA_VENCIMIENTO, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('25', 'Pago', '7', '22334455', 'María Peña', '1000', '4', '04/2026', '20/12/2026', 'Transacción exitosa', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, MES_COBRO, PERIODO, FECHA_VENCIMIENTO, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('27', 'Pago', '5', '77665544', 'Corporación del Valle S.A.', '1234567.89', '11', '11/2026', '15/12/2026', 'Transacción exitosa', '2026-12-12');
INSERT INTO SERVICIOS_REDIXO (COD_SERVICIO, TIPO_TRANSACCION, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, PERIODO, ERROR_DESCRIPCION, FECHA_TRANSACCION)
  VALUES ('27', 'Reversion', '5', '77665544', 'Corporación del Valle S.A.', '1234567.89', '11/2026', 'Reversión aplicada', '2026-12-12');
COMMIT;
)SQL";

// Every cell of the named columns fits: its text and the view's margins.
void cabenEnteras(QTableView* grilla, const QStringList& titulos) {
    // The model may load rows in batches. Fetching everything first lets every cell be measured,
    // not just the first batch.
    QAbstractItemModel* m = grilla->model();
    while (m->canFetchMore({}))
        m->fetchMore({});
    ASSERT_GT(m->rowCount(), 0);
    for (int c = 0; c < m->columnCount(); ++c) {
        // Only columns whose header is one of the given titles are checked.
        if (!titulos.contains(m->headerData(c, Qt::Horizontal).toString())) continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString t = m->index(r, c).data().toString();
            SCOPED_TRACE(t.toStdString());
            // 6 pixels are allowed for the view's margins around the text.
            EXPECT_LE(grilla->fontMetrics().horizontalAdvance(t) + 6, grilla->columnWidth(c));
        }
    }
}
} // namespace

TEST(Grillas, FechasYMontosEnteros) {
    // Each run gets its own session and database, separate from the report fixture's shared one.
    SesionReporte s(QString::fromUtf8(kHistorias));
    const QString muestras = qEnvironmentVariable("REDIXO_MUESTRAS");

    TabRecargasRealizadas recargas;
    recargas.conectar(*s.sesion, s.cajero());
    // The date filters start at the fixed clock's day, 12 December, which is when every row was
    // made.
    recargas.prepararFechas(s.reloj.hoy());
    // The page is sized and shown before measuring, and any picture taken has a fixed size.
    recargas.resize(1180, 360);
    recargas.show();
    auto* g1 = recargas.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(g1);
    cabenEnteras(g1, {"Fecha", "Monto", "Saldo"});
    // A time of exactly midnight still prints its 00:00:00.
    EXPECT_EQ(g1->model()->index(0, 0).data().toString(), QStringLiteral("12/12/2026 00:00:00"));
    // A picture is saved only when REDIXO_MUESTRAS names a folder.
    if (!muestras.isEmpty()) recargas.grab().save(muestras + QStringLiteral("/recargas-realizadas.png"));

    TabHistorialServicios servicios;
    servicios.conectar(*s.sesion, s.cajero());
    servicios.prepararFechas(s.reloj.hoy());
    servicios.resize(1180, 360);
    servicios.show();
    auto* g2 = servicios.findChild<QTableView*>(QStringLiteral("gServicios"));
    ASSERT_TRUE(g2);
    // The services page's widest cells are the long amounts, the service names and the due dates.
    cabenEnteras(g2, {"Monto", "Servicio", "Vencimiento"});
    if (!muestras.isEmpty()) servicios.grab().save(muestras + QStringLiteral("/historial-servicios.png"));
}
