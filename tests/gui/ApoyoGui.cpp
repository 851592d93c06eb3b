/*
 * Reads what the GUI tests compare against: a widget's accessible name and label, a combo's items
 * and a grid's column titles. It also schedules an action for once the event loop runs.
 */
#include "ApoyoGui.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QTimer>

// A widget with no accessible interface gives an empty string.
QString nombreAccesible(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

QString etiquetaAccesible(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    if (!i) return {};
    // The first label relation that has a widget supplies the caption. With none, the result is
    // empty.
    for (const auto& [otra, relacion] : i->relations(QAccessible::Label))
        if (otra) return otra->text(QAccessible::Name);
    return {};
}

QStringList elementos(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

QStringList titulos(const QAbstractItemView* v) {
    QStringList r;
    if (const QAbstractItemModel* m = v->model())
        for (int i = 0; i < m->columnCount(); ++i)
            r << m->headerData(i, Qt::Horizontal).toString();
    return r;
}

// A zero-delay single shot fires only once exec() is running. Because qApp is the context, it is
// dropped if the application goes first.
void alArrancarBucle(std::function<void()> accion) {
    QTimer::singleShot(0, qApp, std::move(accion));
}
