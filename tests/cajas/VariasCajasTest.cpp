// Several tills on one database, each a process of its own (redixo-caja-prueba)
// with its own connection, let go at the same moment: what one till decided is
// decided for all, in the database, never twice.
#include "SesionDePrueba.h"
#include "data/TRDatos.h"
#include "topup/VentaRecarga.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
QString valor(const SesionDePrueba& s, const QString& select) {
    return s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
}

int cuenta(const SesionDePrueba& s, const QString& tablaYCondicion) {
    return valor(s, QStringLiteral("select count(*) from %1").arg(tablaYCondicion)).toInt();
}

int peticiones(const SimuladorRed& red, const QString& operacion) {
    int n = 0;
    for (const auto& p : red.peticiones())
        n += p.toObject().value(QStringLiteral("operacion")).toString() == operacion;
    return n;
}

// `cajas` tills run the same operation; each prepares, says "listo", and all
// go together. What each told its cashier, one list per till.
std::vector<QStringList> aLaVez(SesionDePrueba& s, int cajas, const QString& operacion,
                                const QString& argumento) {
    QTemporaryDir dir;
    const QString barrera = dir.filePath(QStringLiteral("ya"));
    std::vector<std::unique_ptr<QProcess>> procesos;
    std::vector<QByteArray> salidas(static_cast<size_t>(cajas));
    for (int i = 0; i < cajas; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(REDIXO_CAJA_PRUEBA),
                 {s.base.archivoIni(), QStringLiteral("ana"), s.reloj.ahora().toString(Qt::ISODate),
                  dir.filePath(QStringLiteral("ticket%1.prn").arg(i)), barrera, operacion, argumento});
        procesos.push_back(std::move(p));
    }
    for (int i = 0; i < cajas; ++i) {
        QProcess& p = *procesos[size_t(i)];
        while (!salidas[size_t(i)].contains("listo\n") && p.state() != QProcess::NotRunning)
            if (p.waitForReadyRead(30000)) salidas[size_t(i)] += p.readAllStandardOutput();
    }
    QFile(barrera).open(QIODevice::WriteOnly);
    std::vector<QStringList> lineas;
    for (int i = 0; i < cajas; ++i) {
        QProcess& p = *procesos[size_t(i)];
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        salidas[size_t(i)] += p.readAllStandardOutput();
        lineas.push_back(QString::fromUtf8(salidas[size_t(i)]).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    return lineas;
}
} // namespace

// One unverified top-up re-queried by two tills at once: one entry, one
// ticket offered, whichever till gets there first.
TEST(VariasCajas, LaMismaRecargaReconsultadaALaVezSeAsientaUnaVez) {
    SesionDePrueba s;
    for (int ronda = 0; ronda < 4; ++ronda) {
        SCOPED_TRACE(ronda);
        VentaRecarga venta(*s.sesion, s.cajero());
        PedidoRecarga p;
        p.importe = QStringLiteral("1000");
        p.telefono = QStringLiteral("88880099"); // the demo network leaves it unverified
        venta.ejecutar(p);
        const qlonglong numero = venta.comprobante();
        ASSERT_EQ(
            valor(s, QStringLiteral("select RECARGA_ESTADO from TRANSACCIONES_RED_IXO where COMPROBANTE = %1")
                         .arg(numero)),
            QStringLiteral("99"));

        const auto cajas = aLaVez(s, 2, QStringLiteral("reconsultar-recarga"), QString::number(numero));

        EXPECT_EQ(cuenta(s, QStringLiteral("CAJA_DIARIA where CODIGO_MOVIMIENTO = 8 and COMPROBANTE = '%1'")
                                .arg(numero)),
                  1);
        int ofrecidos = 0;
        for (const QStringList& c : cajas)
            ofrecidos += int(c.filter(QStringLiteral("pregunta|")).size());
        EXPECT_EQ(ofrecidos, 1) << cajas[0].join('\n').toStdString() << "\n--\n"
                                << cajas[1].join('\n').toStdString();
    }
}

// The same bill paid from two tills at once: at most one PagarServicio goes
// out, and what the journal says matches the ledger.
TEST(VariasCajas, ElMismoReciboPagadoALaVezSeEnviaUnaVezComoMucho) {
    SesionDePrueba s;
    for (int ronda = 0; ronda < 4; ++ronda) {
        SCOPED_TRACE(ronda);
        s.red.reiniciar();
        s.base.sql(QStringLiteral("delete from SERVICIOS_REDIXO; delete from CAJA_DIARIA; commit;"));

        const auto cajas = aLaVez(s, 2, QStringLiteral("pagar"), QStringLiteral("22223333"));

        const int enviados = peticiones(s.red, QStringLiteral("PagarServicio"));
        EXPECT_LE(enviados, 1) << cajas[0].join('\n').toStdString() << "\n--\n"
                               << cajas[1].join('\n').toStdString();
        const int pagados = cuenta(
            s, QStringLiteral("SERVICIOS_REDIXO where TIPO_TRANSACCION = 'Pago' and COD_ERROR = '00'"));
        EXPECT_EQ(pagados, enviados);
        EXPECT_EQ(cuenta(s, QStringLiteral("CAJA_DIARIA where CODIGO_MOVIMIENTO = 9")), pagados);
        // No attempt left unknown: the one that went out was answered; the one
        // that backed off left nothing.
        EXPECT_EQ(cuenta(s, QStringLiteral(
                                "SERVICIOS_REDIXO where TIPO_TRANSACCION = 'Pago' and COD_ERROR is null")),
                  0);
    }
}
