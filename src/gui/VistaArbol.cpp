/*
 * Fills a tree widget from an answer's nodes, nesting each node under the last item placed one
 * level up.
 */
#include "VistaArbol.h"

#include "net/ArbolRespuesta.h"

#include <QTreeWidget>
#include <vector>

void mostrarArbol(QTreeWidget& vista, const ArbolRespuesta& arbol) {
    vista.clear();
    std::vector<QTreeWidgetItem*> ramas;
    for (const auto& nodo : arbol.nodos()) {
        // Truncating to the node's level keeps only its ancestors, so a level-0 node becomes a
        // top-level item.
        ramas.resize(size_t(nodo.nivel));
        auto* item = ramas.empty() ? new QTreeWidgetItem(&vista) : new QTreeWidgetItem(ramas.back());
        item->setText(0, nodo.etiqueta);
        ramas.push_back(item);
    }
}
