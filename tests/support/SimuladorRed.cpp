/*
 * Starts the redixo-netsim program as a child process and learns its port from the first line it
 * prints. It then drives the simulator over HTTP with libcurl: `control()` sends one request, and
 * the fault, request-log and reset methods are thin wrappers over it. The process, and its log
 * file in a temporary folder, live as long as the object. On destruction the log is searched for
 * the password read from the data file.
 */
#include "SimuladorRed.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QUrlQuery>

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace {

// libcurl write callback: appends each chunk to the QByteArray given as CURLOPT_WRITEDATA and
// reports every byte as taken, since a smaller return makes curl abort the transfer.
size_t juntar(char* datos, size_t tam, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(datos, static_cast<qsizetype>(tam * n));
    return tam * n;
}

} // namespace

SimuladorRed::SimuladorRed(const QString& datos, const QDateTime& ahora) {
    if (!dir_.isValid()) throw std::runtime_error("SimuladorRed: no temporary directory");
    {
        // An unreadable data file leaves the password empty, which skips the log search in the
        // destructor.
        QFile f(datos);
        if (f.open(QIODevice::ReadOnly))
            clave_ = QJsonDocument::fromJson(f.readAll())
                         .object()
                         .value(QStringLiteral("credenciales"))
                         .toObject()
                         .value(QStringLiteral("Clave"))
                         .toString();
    }
    // Stderr goes straight to the test's stderr, so the port line is read from stdout alone.
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // REDIXO_SIM_AHORA is set only for a valid time. Otherwise the child inherits the environment
    // unchanged.
    if (ahora.isValid()) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("REDIXO_SIM_AHORA"), ahora.toString(Qt::ISODate));
        proceso_.setProcessEnvironment(entorno);
    }
    // Port 0 leaves the choice of port to the simulator, which names it on its first output line.
    proceso_.start(QStringLiteral(REDIXO_BINARY_DIR "/sim/redixo-netsim"),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), datos,
                    QStringLiteral("--log"), dir_.filePath(QStringLiteral("netsim.log"))});
    if (!proceso_.waitForStarted(30000))
        throw std::runtime_error("SimuladorRed: redixo-netsim did not start: " +
                                 proceso_.errorString().toStdString());
    // The first line names the port; the wait is only a guard against a hung process.
    while (!proceso_.canReadLine()) {
        if (!proceso_.waitForReadyRead(30000))
            throw std::runtime_error("SimuladorRed: redixo-netsim gave no port (data file " +
                                     datos.toStdString() + ")");
    }
    const QByteArray linea = proceso_.readLine().trimmed();
    const QByteArray prefijo = "listening on 127.0.0.1:";
    bool ok = false;
    if (linea.startsWith(prefijo)) puerto_ = static_cast<quint16>(linea.mid(prefijo.size()).toUInt(&ok));
    if (!ok || puerto_ == 0)
        throw std::runtime_error("SimuladorRed: unexpected first line: " + linea.toStdString());
}

SimuladorRed::~SimuladorRed() {
    // Waiting for the process to exit comes before the log is read.
    proceso_.kill();
    proceso_.waitForFinished(30000);
    // Every test that ran a network has its log searched for the password it
    // was given: a shop may point the simulator at its real credentials.
    if (clave_.isEmpty()) return;
    QFile log(dir_.filePath(QStringLiteral("netsim.log")));
    if (log.open(QIODevice::ReadOnly) && log.readAll().contains(clave_.toUtf8()))
        ADD_FAILURE() << "the simulator's log holds the network password in clear";
}

QString SimuladorRed::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(puerto_);
}
QString SimuladorRed::urlRecargas() const {
    return base() + QStringLiteral("/recargas?wsdl");
}
QString SimuladorRed::urlServicios() const {
    return base() + QStringLiteral("/servicios?wsdl");
}

// NOPROXY "*" keeps proxy variables in the environment from rerouting the loopback request. A
// transport error or any status but 200 throws, with the method, URL, error or status, and body.
QByteArray SimuladorRed::control(const QByteArray& metodo, const QString& rutaYConsulta) const {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c) throw std::runtime_error("SimuladorRed: curl_easy_init failed");
    const QByteArray url = (base() + rutaYConsulta).toUtf8();
    QByteArray cuerpo;
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &juntar);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &cuerpo);
    if (metodo == "POST") {
        curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
        // An empty POSTFIELDS sends a zero-length body. Without it, a POST would make curl read
        // the body through its read callback, which defaults to stdin.
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, "");
    }
    const CURLcode rc = curl_easy_perform(c.get());
    long estado = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &estado);
    if (rc != CURLE_OK || estado != 200)
        throw std::runtime_error(
            "SimuladorRed: " + metodo.toStdString() + ' ' + url.toStdString() + " -> " +
            (rc != CURLE_OK ? std::string(curl_easy_strerror(rc)) : std::to_string(estado)) + ' ' +
            cuerpo.toStdString());
    return cuerpo;
}

void SimuladorRed::falla(const QString& nombre, const QString& operacion,
                         const QMap<QString, QString>& parametros) {
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("nombre"), nombre);
    // An empty operation leaves the op item out of the query entirely.
    if (!operacion.isEmpty()) q.addQueryItem(QStringLiteral("op"), operacion);
    for (auto it = parametros.begin(); it != parametros.end(); ++it) {
        // Encode fully: values may hold '&', '+', '=' or non-ASCII text.
        q.addQueryItem(it.key(), QString::fromUtf8(QUrl::toPercentEncoding(it.value())));
    }
    control("POST", QStringLiteral("/control/falla?") + q.toString(QUrl::FullyEncoded));
}

void SimuladorRed::sinFallas() {
    control("POST", QStringLiteral("/control/falla?nombre=ninguna"));
}

QJsonArray SimuladorRed::peticiones() const {
    // A body that is not JSON, or has no "peticiones" array, yields an empty array.
    return QJsonDocument::fromJson(control("GET", QStringLiteral("/control/log")))
        .object()
        .value(QLatin1String("peticiones"))
        .toArray();
}

// Scans from the newest request backwards, so the latest one for the operation wins. If none
// matches, the result is an empty object.
QJsonObject SimuladorRed::ultima(const QString& operacion) const {
    const QJsonArray todas = peticiones();
    for (qsizetype i = todas.size() - 1; i >= 0; --i)
        if (todas[i].toObject().value(QLatin1String("operacion")).toString() == operacion)
            return todas[i].toObject();
    return {};
}

void SimuladorRed::borrarLog() {
    control("POST", QStringLiteral("/control/log/borrar"));
}
void SimuladorRed::reiniciar() {
    control("POST", QStringLiteral("/control/reiniciar"));
}

// An unopenable log gives an empty string rather than an error.
QString SimuladorRed::registro() const {
    QFile f(dir_.filePath(QStringLiteral("netsim.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
