#pragma once
// Page "Información de Contacto": the network operator's fixed contact and bank
// data, the network user, the version and the list of other deposit accounts.

#include <QWidget>
#include <memory>

namespace Ui {
class TabContacto;
}

class TabContacto : public QWidget {
    Q_OBJECT
public:
    explicit TabContacto(QWidget* parent = nullptr);
    ~TabContacto() override;

    // "Otras Cuentas": the list shows and stays shown until the window closes.
    void mostrarOtrasCuentas();

    // "Usuario: " and the network user of CONFIG.
    void setUsuario(const QString& usuarioRed);
    // "Construcción " and the build.
    void setConstruccion(const QString& construccion);

private:
    std::unique_ptr<Ui::TabContacto> ui;
};
