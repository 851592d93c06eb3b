#pragma once
// The network for the tests: starts the built redixo-netsim on a free loopback
// port with a data file, and talks to its control endpoints. The process dies
// with this object. Tests that use it add add_dependencies(<test> redixo-netsim).
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SimuladorRed {
public:
    // The demo network by default; see sim/README.md for the data format.
    // `ahora`, when valid: the moment the network's clock shows (its dates).
    explicit SimuladorRed(const QString& datos = QStringLiteral(REDIXO_SOURCE_DIR "/sim/data/demo.json"),
                          const QDateTime& ahora = {});
    ~SimuladorRed();
    SimuladorRed(const SimuladorRed&) = delete;
    SimuladorRed& operator=(const SimuladorRed&) = delete;

    quint16 puerto() const { return puerto_; }
    QString base() const;         // http://127.0.0.1:PORT
    QString urlRecargas() const;  // the top-up service description
    QString urlServicios() const; // the public-services description

    // Queues a fault for the next request of `operacion` (any when empty;
    // "wsdl" for a description). parametros: ms, codigo, elementos, valor,
    // servicio, veces (see the README).
    void falla(const QString& nombre, const QString& operacion = {},
               const QMap<QString, QString>& parametros = {});
    void sinFallas();

    // Every request received since start (or since borrarLog/reiniciar), oldest first.
    QJsonArray peticiones() const;
    // The last request of that operation ("Ping", "ProcesoGeneral", "wsdl"...);
    // an empty object when there is none.
    QJsonObject ultima(const QString& operacion) const;
    void borrarLog();
    void reiniciar(); // back to the data file: bills pending again, faults and log dropped

    // What was written to --log, for a failing test's output.
    QString registro() const;

    // A control request; returns the body, throws std::runtime_error unless 200.
    QByteArray control(const QByteArray& metodo, const QString& rutaYConsulta) const;

private:
    QTemporaryDir dir_;
    QProcess proceso_;
    quint16 puerto_ = 0;
    QString clave_; // the data file's network password, never to be found in the log
};
