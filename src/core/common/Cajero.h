#pragma once
// The cashier as the workflows see it. The window implements it with message
// boxes and the tab's detail log; tests implement it with a scripted stand-in.
#include <QString>

enum class Icono { Ninguno, Informacion, Advertencia, Error, Pregunta };
// The looks of a detail log: as it starts; after a success; after a failure.
enum class Aspecto { Neutro, Exito, Fallo };

class Cajero {
public:
    virtual ~Cajero() = default;
    // A modal message with an OK button.
    virtual void aviso(Icono icono, const QString& titulo, const QString& texto) = 0;
    // A Yes / No question; true for Yes.
    virtual bool pregunta(const QString& titulo, const QString& texto) = 0;
    // One line of the detail log of the page the operation runs on.
    virtual void detalle(const QString& linea) = 0;
    // Empties that detail log.
    virtual void limpiarDetalle() = 0;
    virtual void aspectoDetalle(Aspecto aspecto) = 0;
};
