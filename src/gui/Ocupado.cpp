#include "Ocupado.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
int gNivel = 0; // nested operations share one cursor and one filter

bool esEntradaDelUsuario(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}
} // namespace

Ocupado::Ocupado() {
    if (gNivel++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    repintar();
}

Ocupado::~Ocupado() {
    // Input that piled up in the window system while the operation blocked is
    // delivered now, with the filter still eating it.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(this);
    if (--gNivel == 0) QApplication::restoreOverrideCursor();
}

void Ocupado::repintar() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

bool Ocupado::activo() {
    return gNivel > 0;
}

// A question asked in the middle of an operation (a modal message box) must
// still take its answer.
static bool esDelDialogoModal(QObject* objeto) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    if (auto* w = qobject_cast<QWidget*>(objeto)) return w == modal || modal->isAncestorOf(w);
    if (auto* v = qobject_cast<QWindow*>(objeto)) return v == modal->windowHandle();
    return false;
}

bool Ocupado::eventFilter(QObject* objeto, QEvent* evento) {
    if (esEntradaDelUsuario(evento->type()) && !esDelDialogoModal(objeto)) return true;
    return QObject::eventFilter(objeto, evento);
}
