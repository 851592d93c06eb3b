#pragma once
// Helpers of the GUI tests: finding controls by their names, as a person finds
// them by their captions.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

template <class T> T* control(const QWidget* raiz, const char* nombre) {
    T* w = raiz->findChild<T*>(QString::fromLatin1(nombre));
    if (!w) ADD_FAILURE() << "no control named " << nombre;
    return w;
}

// What a screen reader says for the widget.
QString nombreAccesible(QWidget* w);
// The caption that labels the widget for a screen reader (its buddy label).
QString etiquetaAccesible(QWidget* w);
// The items of a combo box, in order.
QStringList elementos(const class QComboBox* c);
// Column titles of a grid.
QStringList titulos(const class QAbstractItemView* v);
// Runs `accion` once the event loop is running.
void alArrancarBucle(std::function<void()> accion);
