#pragma once
// The module's one window: five pages, the drawer choice and "Cerrar". It is the
// cashier the workflows talk to: messages and questions are message boxes (or
// the stand-in a test gives), log lines go to the current page's detail log.
#include "common/Cajero.h"
#include "net/LectorRespuestas.h"
#include "net/ZNQws_recargas.h"
#include "net/ZNQws_servicios.h"
#include "ui_VentanaPrincipal.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class TRDatos;
struct Terminal;
class QPlainTextEdit;

class VentanaPrincipal : public QWidget, public Cajero {
    Q_OBJECT
public:
    enum Pagina { RealizarRecarga = 0, RecargasRealizadas, CobroServicios, HistorialServicios, Contacto };

    // Creation loads the terminal settings (the window is not shown yet).
    // `argumentos` are the launch arguments without the program name. Messages
    // go to `dialogos` when given, else to message boxes.
    VentanaPrincipal(TRDatos& datos, Terminal& terminal, QStringList argumentos, Cajero* dialogos = nullptr,
                     QWidget* parent = nullptr);
    ~VentanaPrincipal() override;

    TRDatos& datos() const { return datos_; }
    Terminal& terminal() const { return terminal_; }

    TabRealizarRecarga* pestanaRecarga() const { return ui.tabRealizarRecarga; }
    TabRecargasRealizadas* pestanaRecargasRealizadas() const { return ui.tabRecargasRealizadas; }
    TabCobroServicios* pestanaCobro() const { return ui.tabCobroServicios; }
    TabHistorialServicios* pestanaHistorialServicios() const { return ui.tabHistorialServicios; }
    TabContacto* pestanaContacto() const { return ui.tabContacto; }

    // The two service clients and the answers they captured, for the workflows.
    ZNQws_recargas::IxoIntegraKORVANTE& clienteRecargas() { return HTTPRIO1_Recargas; }
    ZNQws_servicios::ZARAROZUDAVOD& clienteServicios() { return HTTPRIO1_Servicios; }
    LectorRespuestas& respuestas() { return respuestas_; }

    void InicializaFormulario();
    // The detail log of the page in front: the bill page's own, the top-up log otherwise.
    QPlainTextEdit* logActual() const;

    void aviso(Icono icono, const QString& titulo, const QString& texto) override;
    bool pregunta(const QString& titulo, const QString& texto) override;
    void detalle(const QString& linea) override;
    void limpiarDetalle() override {}
    void aspectoDetalle(Aspecto) override {}

public slots:
    void btnCerrarClick();
    void chAbreCajonRedIxoClick();
    void pRecargasChange(int pagina);
    // Re-query of the top-up history each time its page comes to the front.
    void consultarRecargasRealizadas();
    void btnReimprimirTicketClick();
    void btnReimprimeTicketClick();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void crear();
    void alMostrar();

    void mostrarRespuesta();

    Ui::VentanaPrincipal ui;
    LectorRespuestas respuestas_;
    ZNQws_recargas::IxoIntegraKORVANTE HTTPRIO1_Recargas;
    ZNQws_servicios::ZARAROZUDAVOD HTTPRIO1_Servicios;
    TRDatos& datos_;
    Terminal& terminal_;
    QStringList argumentos_;
    std::unique_ptr<Cajero> dialogosPropios_;
    Cajero* dialogos_;
};
