#pragma once
// The module's one window: five pages, the drawer choice and "Cerrar". It wires
// each page to the session and holds no operation of its own: the pages own
// their handlers and hand the workflows plain values.

#include <QStringList>
#include <QWidget>
#include <memory>

class Cajero;
class PresentadorReporte;
class Sesion;

namespace Ui {
class VentanaPrincipal;
}
class TabRealizarRecarga;
class TabRecargasRealizadas;
class TabCobroServicios;
class TabHistorialServicios;
class TabContacto;

class VentanaPrincipal : public QWidget {
    Q_OBJECT
public:
    enum Pagina { RealizarRecarga = 0, RecargasRealizadas, CobroServicios, HistorialServicios, Contacto };

    // Creation loads the terminal settings (the window is not shown yet).
    // `argumentos` are the launch arguments without the program name. Messages
    // go to `dialogos` when given, else to message boxes.
    VentanaPrincipal(Sesion& sesion, QStringList argumentos, Cajero* dialogos = nullptr,
                     QWidget* parent = nullptr);
    ~VentanaPrincipal() override;

    Sesion& sesion() const { return sesion_; }

    TabRealizarRecarga* pestanaRecarga() const;
    TabRecargasRealizadas* pestanaRecargasRealizadas() const;
    TabCobroServicios* pestanaCobro() const;
    TabHistorialServicios* pestanaHistorialServicios() const;
    TabContacto* pestanaContacto() const;

    void InicializaFormulario();

    // Where the documents made from report templates go: the print preview,
    // unless another is given (tests write PDFs). Null restores the preview.
    void setPresentadorReportes(PresentadorReporte* presentador);

public slots:
    // "Cierre del Día": the end-of-day reconciliation, in its own window.
    void btnCierreDiaClick();
    void btnCerrarClick();
    void chAbreCajonRedIxoClick();
    void pRecargasChange(int pagina);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void crear();
    void alMostrar();
    void mostrarRespuesta();

    std::unique_ptr<Ui::VentanaPrincipal> ui;
    Sesion& sesion_;
    QStringList argumentos_;
    std::unique_ptr<Cajero> dialogosPropios_;
    Cajero* dialogos_;
    std::unique_ptr<PresentadorReporte> vistaPrevia_;
};
