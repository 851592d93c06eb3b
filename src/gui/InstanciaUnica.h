#pragma once
// One instance per desktop. The running module listens on a local socket named
// after "RedIxo", the user and the display; a second launch connects, asks it to
// come to the front and ends. Nothing answers back: the request is posted, the
// second process does not wait for the first to react.
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    // "RedIxo-<user>-<display>" in $XDG_RUNTIME_DIR (private to the user), or in
    // the temporary folder when the session has none.
    static QString nombrePorDefecto();

    explicit InstanciaUnica(QString nombre = nombrePorDefecto(), QObject* parent = nullptr);
    ~InstanciaUnica() override;

    const QString& nombre() const { return nombre_; }

    // True when a running instance took the request to come to the front.
    // A socket file left by a crashed instance answers nobody: false.
    bool pedirAlFrente();

    // Starts answering requests by restoring or raising `ventana`. A stale socket
    // file is replaced; a live one (an instance that started meanwhile) is left
    // alone and false returned.
    bool escuchar(QWidget* ventana);

    // Restores a minimised window, otherwise brings it to the front.
    static void traerAlFrente(QWidget* ventana);

signals:
    void alFrentePedido();

private:
    void atenderConexion();

    QString nombre_;
    QLocalServer* servidor_ = nullptr;
    QPointer<QWidget> ventana_;
};
