#include "CanalTicket.h"

#include "common/Errores.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

class CanalTicket::Destino {
public:
    virtual ~Destino() = default;
    // Empty when all bytes went out, else the system's reason.
    virtual QString escribir(QByteArrayView bytes) = 0;
    virtual QString cerrar() = 0;
};

namespace {
constexpr QLatin1StringView kPrefijoCola("lp:");
// lp hands the job to the spooler and ends; it only waits this long when the
// scheduler does not answer.
constexpr int kEsperaSpoolerMs = 60'000;

// A file or a device node. Unbuffered, so that each line reaches the system as
// it is written and a failure is known at the line that caused it.
class DestinoArchivo : public CanalTicket::Destino {
public:
    explicit DestinoArchivo(const QString& ruta) : archivo_(ruta) {}

    QString abrir() {
        if (!archivo_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return archivo_.errorString();
        return {};
    }
    QString escribir(QByteArrayView bytes) override {
        const qint64 escritos = archivo_.write(bytes.data(), bytes.size());
        if (escritos != bytes.size())
            return archivo_.error() != QFileDevice::NoError ? archivo_.errorString()
                                                            : QStringLiteral("escritura incompleta");
        return {};
    }
    QString cerrar() override {
        archivo_.close();
        return archivo_.error() != QFileDevice::NoError ? archivo_.errorString() : QString();
    }

private:
    QFile archivo_;
};

// A raw job for a spooler queue, streamed to lp's standard input.
class DestinoCola : public CanalTicket::Destino {
public:
    explicit DestinoCola(const QString& cola) : cola_(cola) {}
    ~DestinoCola() override {
        if (lp_.state() != QProcess::NotRunning) cerrar();
    }

    QString abrir() {
        QStringList args;
        if (!cola_.isEmpty()) args << QStringLiteral("-d") << cola_;
        args << QStringLiteral("-o") << QStringLiteral("raw");
        lp_.setStandardOutputFile(QProcess::nullDevice());
        lp_.start(QStringLiteral("lp"), args, QIODevice::ReadWrite);
        if (!lp_.waitForStarted(kEsperaSpoolerMs))
            return QStringLiteral("no se pudo ejecutar lp: %1").arg(lp_.errorString());
        return {};
    }
    QString escribir(QByteArrayView bytes) override {
        lp_.write(bytes.data(), bytes.size());
        while (lp_.bytesToWrite() > 0)
            if (!lp_.waitForBytesWritten(kEsperaSpoolerMs)) return razon();
        return {};
    }
    QString cerrar() override {
        lp_.closeWriteChannel();
        if (!lp_.waitForFinished(kEsperaSpoolerMs)) {
            lp_.kill();
            lp_.waitForFinished();
            return QStringLiteral("lp no terminó");
        }
        if (lp_.exitStatus() != QProcess::NormalExit || lp_.exitCode() != 0) return razon();
        return {};
    }

private:
    // lp says on its standard error why it refused the job; that is the reason
    // the cashier and the technician need, more than the broken pipe it caused.
    QString razon() {
        if (lp_.state() != QProcess::NotRunning) lp_.waitForFinished(kEsperaSpoolerMs);
        const QString dicho = QString::fromLocal8Bit(lp_.readAllStandardError()).trimmed();
        if (!dicho.isEmpty()) return dicho;
        if (lp_.exitStatus() == QProcess::NormalExit && lp_.exitCode() != 0)
            return QStringLiteral("lp terminó con el código %1").arg(lp_.exitCode());
        return lp_.errorString();
    }

    QString cola_;
    QProcess lp_;
};
} // namespace

CanalTicket::CanalTicket(QString puerto) : puerto_(std::move(puerto)) {
    if (puerto_.isEmpty())
        throw ErrorPuerto(puerto_,
                          QStringLiteral("no hay puerto de ticket configurado para esta computadora"));
    QString error;
    if (puerto_.startsWith(kPrefijoCola)) {
        auto cola = std::make_unique<DestinoCola>(puerto_.mid(kPrefijoCola.size()));
        error = cola->abrir();
        destino_ = std::move(cola);
    } else {
        auto archivo = std::make_unique<DestinoArchivo>(puerto_);
        error = archivo->abrir();
        destino_ = std::move(archivo);
    }
    if (!error.isEmpty()) {
        destino_.reset();
        throw ErrorPuerto(puerto_, error);
    }
}

CanalTicket::~CanalTicket() {
    if (destino_) destino_->cerrar();
}

void CanalTicket::linea(QByteArrayView bytes) {
    if (!destino_) throw ErrorPuerto(puerto_, QStringLiteral("el puerto ya está cerrado"));
    QByteArray conFin;
    conFin.reserve(bytes.size() + 2);
    conFin.append(bytes).append("\r\n");
    // One write per line: a line is either handed over whole or its failure is
    // reported at that line.
    const QString error = destino_->escribir(conFin);
    if (!error.isEmpty()) throw ErrorPuerto(puerto_, error);
}

void CanalTicket::cerrar() {
    if (!destino_) return;
    const QString error = destino_->cerrar();
    destino_.reset();
    if (!error.isEmpty()) throw ErrorPuerto(puerto_, error);
}
