/*
 * Sends messages and questions straight on to the dialogs cashier. Log lines, clearing and colour
 * go to the page's own QPlainTextEdit first, then on to the dialogs cashier, so a recording
 * cashier behind it sees them too.
 */
#include "CajeroPestana.h"

#include <QPalette>
#include <QPlainTextEdit>

void CajeroPestana::aviso(Icono icono, const QString& titulo, const QString& texto) {
    dialogos_.aviso(icono, titulo, texto);
}

bool CajeroPestana::pregunta(const QString& titulo, const QString& texto) {
    return dialogos_.pregunta(titulo, texto);
}

void CajeroPestana::detalle(const QString& linea) {
    log_.appendPlainText(linea);
    // The scripted cashier of a test records the line too; the dialogs ignore it.
    dialogos_.detalle(linea);
}

void CajeroPestana::limpiarDetalle() {
    log_.clear();
    dialogos_.limpiarDetalle();
}

void CajeroPestana::aspectoDetalle(Aspecto aspecto) {
    aplicarAspecto(log_, aspecto);
    dialogos_.aspectoDetalle(aspecto);
}

void CajeroPestana::aplicarAspecto(QPlainTextEdit& log, Aspecto aspecto) {
    QPalette p = log.palette();
    QColor fondo(Qt::white), texto(Qt::black);
    if (aspecto == Aspecto::Exito) fondo = QColor(158, 255, 62);
    if (aspecto == Aspecto::Fallo) {
        fondo = QColor(255, 62, 62);
        texto = Qt::white;
    }
    // All three colour groups get the same colours, so the log keeps its look when the window
    // loses focus or the editor is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, fondo);
        p.setColor(g, QPalette::Text, texto);
    }
    log.setPalette(p);
}
