#pragma once
// The hidden trees of the top-up and bill pages mirror the answer each
// captured, for a technician looking at the window with an inspector.
class ArbolRespuesta;
class QTreeWidget;

void mostrarArbol(QTreeWidget& vista, const ArbolRespuesta& arbol);
