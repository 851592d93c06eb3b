// The module's own process killed (SIGKILL) at each step of a top-up, a bill
// payment and a reversal: before the request goes out, once the network has
// answered, once the journal holds it, once the ledger does. A till is a
// process of its own (redixo-caja-prueba) that stops itself at the step
// (REDIXO_PARADA) for the test to kill it there. A restarted till then
// settles what the cashier would be told to (the re-query of the voucher or
// the key, "Revertir" again), and the books must hold.
#include "Invariantes.h"
#include "SesionDePrueba.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {
QString valor(const SesionDePrueba& s, const QString& select) {
    return s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
}

// A till runs `operacion`; with `parada` it is killed once it stops there.
// False when it was meant to stop and never did.
bool caja(SesionDePrueba& s, const QTemporaryDir& dir, const QString& operacion, const QString& argumento,
          const char* parada = nullptr) {
    const QString barrera = dir.filePath(QStringLiteral("ya"));
    QFile(barrera).open(QIODevice::WriteOnly);
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    if (parada) entorno.insert(QStringLiteral("REDIXO_PARADA"), QLatin1String(parada));
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(REDIXO_CAJA_PRUEBA),
            {s.base.archivoIni(), QStringLiteral("ana"), s.reloj.ahora().toString(Qt::ISODate),
             dir.filePath(QStringLiteral("ticket.prn")), barrera, operacion, argumento});
    if (!p.waitForStarted()) return false;
    if (!parada) {
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Stopped by itself at the step (state T in /proc), then killed there.
    const QString stat = QStringLiteral("/proc/%1/stat").arg(p.processId());
    for (int i = 0; i < 3000 && p.state() == QProcess::Running; ++i) {
        QFile f(stat);
        if (f.open(QIODevice::ReadOnly) && f.readAll().split(' ').value(2) == "T") {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished(10000);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    p.waitForFinished(10000);
    return false;
}

struct Caso {
    const char* operacion;
    const char* paso;
};

class ProcesoMuerto : public ::testing::TestWithParam<Caso> {};

void resumir(const Revision& r) {
    const QString ruta = qEnvironmentVariable("REDIXO_RESUMEN_FIABILIDAD");
    if (ruta.isEmpty()) return;
    QFile f(ruta);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream(&f) << "muerto fallas=1 comprobaciones=" << r.comprobaciones
                    << " violaciones=" << r.violaciones.size() << '\n';
}
} // namespace

TEST_P(ProcesoMuerto, ElReinicioLiquida) {
    const Caso c = GetParam();
    SesionDePrueba s;
    QTemporaryDir dir;
    const QString llave = QStringLiteral("22223333");
    const QString operacion = QLatin1String(c.operacion);
    if (operacion == QLatin1String("revertir")) ASSERT_TRUE(caja(s, dir, QStringLiteral("pagar"), llave));

    ASSERT_TRUE(caja(s, dir, operacion,
                     operacion == QLatin1String("recargar") ? QStringLiteral("88887711") : llave, c.paso))
        << "the till never reached " << c.paso;

    // A new till, as after the restart, settles what is open.
    if (operacion == QLatin1String("recargar")) {
        const QString comprobante =
            valor(s, QStringLiteral("select max(COMPROBANTE) from TRANSACCIONES_RED_IXO"));
        ASSERT_TRUE(caja(s, dir, QStringLiteral("reconsultar-recarga"), comprobante));
    } else {
        if (valor(s, QStringLiteral("select count(*) from SERVICIOS_REDIXO where TIPO_TRANSACCION = "
                                    "'Reversion' and COD_ERROR is null")) != QLatin1String("0"))
            ASSERT_TRUE(caja(s, dir, QStringLiteral("revertir"), llave));
        ASSERT_TRUE(caja(s, dir, QStringLiteral("reconsultar-pago"), llave));
    }

    const Revision r = revisarInvariantes(s.base, s.red, *s.sesion);
    resumir(r);
    EXPECT_TRUE(r.violaciones.isEmpty()) << r.violaciones.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pasos, ProcesoMuerto,
    ::testing::Values(Caso{"recargar", "antes-del-envio"}, Caso{"recargar", "tras-el-envio"},
                      Caso{"recargar", "tras-el-diario"}, Caso{"recargar", "tras-la-caja"},
                      Caso{"pagar", "antes-del-envio"}, Caso{"pagar", "tras-el-envio"},
                      Caso{"pagar", "tras-el-diario"}, Caso{"pagar", "tras-la-caja"},
                      Caso{"revertir", "antes-del-envio"}, Caso{"revertir", "tras-el-envio"},
                      Caso{"revertir", "tras-el-diario"}, Caso{"revertir", "tras-la-caja"}),
    [](const ::testing::TestParamInfo<Caso>& i) {
        std::string n = std::string(i.param.operacion) + "_" + i.param.paso;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });
