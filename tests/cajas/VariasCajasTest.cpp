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

#include <functional>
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
std::vector<QStringList>
aLaVez(SesionDePrueba& s, int cajas, const QString& operacion, const QString& argumento,
       const std::function<QString(int)>& argumentoDe = {},
       const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment()) {
    QTemporaryDir dir;
    const QString barrera = dir.filePath(QStringLiteral("ya"));
    std::vector<std::unique_ptr<QProcess>> procesos;
    std::vector<QByteArray> salidas(static_cast<size_t>(cajas));
    for (int i = 0; i < cajas; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setProcessEnvironment(entorno);
        p->start(QStringLiteral(REDIXO_CAJA_PRUEBA),
                 {s.base.archivoIni(), QStringLiteral("ana"), s.reloj.ahora().toString(Qt::ISODate),
                  dir.filePath(QStringLiteral("ticket%1.prn").arg(i)), barrera, operacion,
                  argumentoDe ? argumentoDe(i) : argumento});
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
        EXPECT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(60000));
        salidas[size_t(i)] += p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0) << salidas[size_t(i)].toStdString();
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

namespace {
// The host's own connection holding uncommitted cash entries of `usuario`: one
// per millisecond from a moment ago to a few seconds ahead, the stamps the
// tills' own entries would take.
QString entradasDelHost(const QString& usuario) {
    return QStringLiteral("set term ^;\nexecute block as declare i int = -300; declare t timestamp; begin "
                          "t = cast('NOW' as timestamp); while (i < 6000) do begin insert into CAJA_DIARIA "
                          "(FECHA_HORA, USUARIO, CODIGO_MOVIMIENTO, IMPORTE_EFECTIVO) values (dateadd(:i "
                          "millisecond to :t), '%1', 1, 0); i = i + 1; end end^\nset term ;^")
        .arg(usuario);
}

void muchosAsientosALaVez(SesionDePrueba& s) {
    constexpr int kPorCaja = 60;
    {
        SqlPendiente host(s.base, entradasDelHost(QStringLiteral("ana")));
        aLaVez(s, 2, QStringLiteral("asentar"), {},
               [&](int caja) { return QStringLiteral("%1:%2").arg(kPorCaja).arg(1000 * (caja + 1)); });
    }
    // Every entry once: 2 × 60 vouchers, each with its amount.
    EXPECT_EQ(cuenta(s, QStringLiteral("CAJA_DIARIA where CODIGO_MOVIMIENTO = 8")), 2 * kPorCaja);
    EXPECT_EQ(
        valor(s, QStringLiteral(
                     "select count(distinct COMPROBANTE) from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8")),
        QString::number(2 * kPorCaja));
    // (100 + 101 + ... + 159) per till
    EXPECT_EQ(
        valor(s, QStringLiteral("select sum(IMPORTE_EFECTIVO) from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8")),
        QStringLiteral("15540.00"));
    EXPECT_EQ(cuenta(s, QStringLiteral("CAJA_DIARIA where CODIGO_MOVIMIENTO = 1")), 0);
}
} // namespace

// Two tills of the same user write their cash entries at the same moment while
// the host holds uncommitted entries of that user on every millisecond: no
// entry is lost to the ledger's key, none is written twice.
TEST(VariasCajas, MismoUsuarioNingunAsientoPerdido) {
    SesionDePrueba s;
    muchosAsientosALaVez(s);
}

// The same on a host without the stamping trigger (its FECHA_HORA defaults to 'NOW').
TEST(VariasCajas, MismoUsuarioSinDisparadorDelSello) {
    SesionDePrueba s;
    s.base.sql(QStringLiteral(
        "drop trigger CAJA_DIARIA_BI; alter table CAJA_DIARIA alter FECHA_HORA set default 'NOW'; commit;"));
    muchosAsientosALaVez(s);
}

// Two tills of a new computer start at the same moment: one PUERTOS row.
TEST(VariasCajas, TerminalNuevaUnaSolaFila) {
    SesionDePrueba s;
    for (int ronda = 0; ronda < 3; ++ronda) {
        SCOPED_TRACE(ronda);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        const QString nombre = QStringLiteral("CAJA-NUEVA-%1").arg(ronda);
        entorno.insert(QStringLiteral("REDIXO_COMPUTADORA"), nombre);
        const auto cajas = aLaVez(s, 2, QStringLiteral("arrancar"), QStringLiteral("-"), {}, entorno);
        EXPECT_EQ(cuenta(s, QStringLiteral("PUERTOS where COMPUTADORA = '%1'").arg(nombre)), 1);
        ASSERT_EQ(cajas.size(), 2u);
        EXPECT_EQ(cajas[0].filter(QStringLiteral("resultado|")),
                  cajas[1].filter(QStringLiteral("resultado|")));
    }
}
