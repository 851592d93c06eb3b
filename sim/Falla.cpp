/*
 * Decides whether a fault name is one the simulator can produce. A control request that names
 * anything else is turned away with 400 before it is queued.
 */
#include "Falla.h"

#include <QStringList>

// The list is built once, on the first call. The comparison is exact and letter case counts:
// "HTTP500" is refused, and so is an empty name. The clearing word the control endpoint accepts is
// not in the list, so that endpoint tests for it first.
bool Falla::conocida(const QString& nombre) {
    static const QStringList nombres = {QStringLiteral("http500"),
                                        QStringLiteral("fallo-soap"),
                                        QStringLiteral("http-estado"),
                                        QStringLiteral("html"),
                                        QStringLiteral("texto-plano"),
                                        QStringLiteral("xml-malo"),
                                        QStringLiteral("vacio"),
                                        QStringLiteral("cortar"),
                                        QStringLiteral("lento"),
                                        QStringLiteral("pong-prefijo"),
                                        QStringLiteral("pong-otro"),
                                        QStringLiteral("pong-vacio"),
                                        QStringLiteral("cuerpo-prefijo"),
                                        QStringLiteral("sin-elementos"),
                                        QStringLiteral("no-numerico"),
                                        QStringLiteral("duplicado"),
                                        QStringLiteral("wsdl-malo"),
                                        QStringLiteral("wsdl-dos-servicios"),
                                        QStringLiteral("wsdl-dos-puertos"),
                                        QStringLiteral("wsdl-sin-direccion"),
                                        QStringLiteral("wsdl-sin-accion")};
    return nombres.contains(nombre);
}
