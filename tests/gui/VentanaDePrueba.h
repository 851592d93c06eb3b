#pragma once
// A window over a headless session (SesionDePrueba): the real database and
// network simulator behind it, the scripted cashier answering its dialogs and
// the general error report, tickets in a file of the test's own folder.
#include "ApoyoGui.h"
#include "ReporteErrores.h"
#include "SesionDePrueba.h"
#include "VentanaPrincipal.h"

#include <memory>

class VentanaDePrueba : public ::testing::Test {
protected:
    void SetUp() override { anterior_ = ReporteErrores::setCajero(&s_.cajero()); }
    void TearDown() override {
        ventana_.reset();
        ReporteErrores::setCajero(anterior_);
    }

    // Created as the host launches it for "ana", and shown.
    void abrir() {
        ventana_ = std::make_unique<VentanaPrincipal>(
            *s_.sesion, QStringList{QStringLiteral("ana"), QStringLiteral("PVTRAMELOK")}, &s_.cajero());
        s_.terminal.PuertoTicket = ticket_;
        ventana_->show();
    }
    template <class T> T* c(const char* nombre) { return control<T>(ventana_.get(), nombre); }

    SesionDePrueba s_;
    QString ticket_ = s_.base.carpeta() + QStringLiteral("/TICKET.TXT");
    Cajero* anterior_ = nullptr;
    std::unique_ptr<VentanaPrincipal> ventana_;
};
