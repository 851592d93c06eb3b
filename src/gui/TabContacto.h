#pragma once
// Page "Información de Contacto": the network operator's fixed contact and bank
// data, the network user, the version and the list of other deposit accounts.
#include "ui_TabContacto.h"

#include <QWidget>

class TabContacto : public QWidget {
    Q_OBJECT
public:
    explicit TabContacto(QWidget* parent = nullptr);

    // "Otras Cuentas": the list shows and stays shown until the window closes.
    void mostrarOtrasCuentas();

    // "Usuario: " and the network user of CONFIG.
    void setUsuario(const QString& usuarioRed);
    // "Construcción " and the build.
    void setConstruccion(const QString& construccion);

private:
    Ui::TabContacto ui;
};
