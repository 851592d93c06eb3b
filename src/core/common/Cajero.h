#pragma once
// The cashier as the workflows see it. The window implements it with message
// boxes and the tab's detail log; tests implement it with a scripted stand-in.
#include <QString>

enum class Icono { Ninguno, Informacion, Advertencia, Error, Pregunta };

class Cajero {
public:
    virtual ~Cajero() = default;
    // A modal message with an OK button.
    virtual void aviso(Icono icono, const QString& titulo, const QString& texto) = 0;
    // A Yes / No question; true for Yes.
    virtual bool pregunta(const QString& titulo, const QString& texto) = 0;
    // One line of the current tab's detail log.
    virtual void detalle(const QString& linea) = 0;
};
