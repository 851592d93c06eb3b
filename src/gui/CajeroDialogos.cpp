#include "CajeroDialogos.h"

#include "AplicacionRedIxo.h"
#include "Ocupado.h"

#include <QApplication>

namespace {
// Texts arrive with the Windows line ends of the host's messages; a bare LF is
// what Qt lays out as one line break.
QString sinCR(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

int mostrar(QMessageBox::Icon icono, const QString& titulo, const QString& texto,
            QMessageBox::StandardButtons botones, QMessageBox::StandardButton porDefecto) {
    // A message without a title of its own carries the window's, as the host's
    // plain messages do.
    const QString t = titulo.isEmpty() ? AplicacionRedIxo::kTitulo : titulo;
    QMessageBox caja(icono, t, sinCR(texto), botones, QApplication::activeWindow());
    caja.setWindowModality(Qt::ApplicationModal);
    caja.setDefaultButton(porDefecto);
    caja.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Asked in the middle of a busy operation: the box itself wants the arrow.
    const bool ocupado = Ocupado::activo();
    if (ocupado) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = caja.exec();
    if (ocupado) QApplication::restoreOverrideCursor();
    return r;
}
} // namespace

QMessageBox::Icon CajeroDialogos::icono(Icono icono) {
    switch (icono) {
    case Icono::Informacion:
        return QMessageBox::Information;
    case Icono::Advertencia:
        return QMessageBox::Warning;
    case Icono::Error:
        return QMessageBox::Critical;
    case Icono::Pregunta:
        return QMessageBox::Question;
    case Icono::Ninguno:
        break;
    }
    return QMessageBox::NoIcon;
}

void CajeroDialogos::aviso(Icono ic, const QString& titulo, const QString& texto) {
    mostrar(icono(ic), titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

bool CajeroDialogos::pregunta(const QString& titulo, const QString& texto) {
    return mostrar(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes) == QMessageBox::Yes;
}
