// Several tills at once, each a process of its own with its own connection and
// computer name, all the same user, selling top-ups and collecting bills
// against one database and one network for a while: every voucher is drawn
// once, every entry is booked exactly once (two of them in the same instant
// from two tills included), and the books hold. REDIXO_CARGA_CAJAS and
// REDIXO_CARGA_OPERACIONES make it bigger (the reliability script does).
#include "Invariantes.h"
#include "SesionDePrueba.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Reads a positive integer from the environment. If the variable is unset, not a number, zero or
// negative, the default is used instead.
int entero(const char* variable, int defecto) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(variable, &ok);
    return ok && v > 0 ? v : defecto;
}

QString valor(const SesionDePrueba& s, const QString& select) {
    return s.base.sql(QStringLiteral("set heading off; set list off; %1;").arg(select)).trimmed();
}

// The demo network with one pending bill of ¢1,000.00 per key 2100CCPP.
QString redConRecibos(const QTemporaryDir& dir, int cajas, int pagos) {
    QFile demo(QStringLiteral(REDIXO_SOURCE_DIR "/sim/data/demo.json"));
    demo.open(QIODevice::ReadOnly);
    QJsonObject red = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonArray servicios = red.value(QStringLiteral("servicios")).toArray();
    const QJsonObject modelo = servicios.at(0).toObject();
    for (int c = 0; c < cajas; ++c)
        for (int j = 0; j < pagos; ++j) {
            const QString llave = QString::number(21000000 + c * 100 + j);
            QJsonObject s = modelo;
            s[QStringLiteral("llave")] = llave;
            QJsonArray recibos = s.value(QStringLiteral("recibos")).toArray();
            QJsonObject recibo = recibos.at(0).toObject();
            recibo[QStringLiteral("llavePago")] = QStringLiteral("25-%1-201403").arg(llave);
            recibo[QStringLiteral("monto")] = QStringLiteral("1000.00");
            s[QStringLiteral("recibos")] = QJsonArray{recibo};
            servicios.append(s);
        }
    red[QStringLiteral("servicios")] = servicios;
    const QString ruta = dir.filePath(QStringLiteral("red.json"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(red).toJson());
    return ruta;
}
} // namespace

TEST(VariasCajasCarga, CadaAsientoUnaVez) {
    const int cajas = entero("REDIXO_CARGA_CAJAS", 4);
    const int operaciones = entero("REDIXO_CARGA_OPERACIONES", 12);
    // A quarter of the operations are bill payments, at least one. The default of 12 gives 3
    // payments and 9 top-ups per till.
    const int pagos = std::max(1, operaciones / 4);
    const int recargas = operaciones - pagos;
    QTemporaryDir dir;
    SesionDePrueba s(QDateTime(QDate(2026, 12, 12), QTime(10, 30)), redConRecibos(dir, cajas, pagos));
    const QString barrera = dir.filePath(QStringLiteral("ya"));

    std::vector<std::unique_ptr<QProcess>> procesos;
    // Each till gets its own computer name (CAJA-n), its own ticket file and the "serie" task,
    // given as "top-ups:payments:till".
    for (int c = 0; c < cajas; ++c) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("REDIXO_COMPUTADORA"), QStringLiteral("CAJA-%1").arg(c));
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(REDIXO_CAJA_PRUEBA),
                 {s.base.archivoIni(), QStringLiteral("ana"), s.reloj.ahora().toString(Qt::ISODate),
                  dir.filePath(QStringLiteral("ticket%1.prn").arg(c)), barrera, QStringLiteral("serie"),
                  QStringLiteral("%1:%2:%3").arg(recargas).arg(pagos).arg(c)});
        procesos.push_back(std::move(p));
    }
    // Output is read until each till prints "listo" or ends. Only then is the barrier file
    // created, so all tills start selling together.
    std::vector<QByteArray> salidas(procesos.size());
    for (size_t c = 0; c < procesos.size(); ++c)
        while (!salidas[c].contains("listo\n") && procesos[c]->state() != QProcess::NotRunning)
            if (procesos[c]->waitForReadyRead(30000)) salidas[c] += procesos[c]->readAllStandardOutput();
    QFile(barrera).open(QIODevice::WriteOnly);

    // bien adds the count from each "resultado|n" line. otraCaja counts the lock-conflict
    // warnings, which are only reported.
    int bien = 0, otraCaja = 0;
    for (size_t c = 0; c < procesos.size(); ++c) {
        // Each till gets up to 10 minutes to finish. Output left unread is collected after it
        // ends.
        ASSERT_TRUE(procesos[c]->waitForFinished(600000));
        salidas[c] += procesos[c]->readAllStandardOutput();
        for (const QByteArray& l : salidas[c].split('\n')) {
            if (l.startsWith("resultado|")) bien += l.split('|').value(1).toInt();
            if (l.startsWith("aviso|") && l.contains("Otra caja")) ++otraCaja;
        }
    }
    const int total = cajas * operaciones;
    EXPECT_EQ(bien, total) << "lock conflicts told: " << otraCaja;

    // Vouchers drawn once; every sale booked once; the books hold.
    EXPECT_EQ(
        valor(s, QStringLiteral("select count(*) - count(distinct COMPROBANTE) from TRANSACCIONES_RED_IXO "
                                "where TIPO_TRANSACCION = 'Recarga'")),
        QStringLiteral("0"));
    // One code-8 ledger row per top-up and one code-9 row per payment, across all tills.
    EXPECT_EQ(
        valor(s, QStringLiteral("select count(*) from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8")).toInt(),
        cajas * recargas);
    EXPECT_EQ(
        valor(s, QStringLiteral("select count(*) from CAJA_DIARIA where CODIGO_MOVIMIENTO = 9")).toInt(),
        cajas * pagos);
    // Every till logs in as the same user. No two ledger rows may share the same
    // timestamp-and-user pair, so two entries made in the same instant must still differ.
    EXPECT_EQ(
        valor(s, QStringLiteral("select count(*) - count(distinct FECHA_HORA || USUARIO) from CAJA_DIARIA")),
        QStringLiteral("0"));
    const Revision r = revisarInvariantes(s.base, s.red, *s.sesion);
    EXPECT_TRUE(r.violaciones.isEmpty()) << r.violaciones.join(QLatin1Char('\n')).toStdString();

    // The summary line also carries the total and the lock conflicts seen.
    const QString ruta = qEnvironmentVariable("REDIXO_RESUMEN_FIABILIDAD");
    if (!ruta.isEmpty()) {
        QFile f(ruta);
        if (f.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&f) << "concurrentes operaciones=" << total << " comprobaciones=" << r.comprobaciones
                            << " violaciones=" << r.violaciones.size() << " bloqueos=" << otraCaja << '\n';
    }
}
