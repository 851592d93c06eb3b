#pragma once
// The request document of one call: envelope, body, the operation element in
// the interface's namespace (declared as default) and the parameters inside it.
#include <QByteArray>
#include <QString>

#include <vector>

// One element inside the operation element: a text, a structure (its fields or
// list entries, in order) or an unset structure, sent as xsi:nil.
struct ParametroSoap {
    enum class Clase { Texto, Estructura, Nulo };
    QString nombre;
    Clase clase = Clase::Texto;
    QString texto;
    std::vector<ParametroSoap> hijos;

    static ParametroSoap deTexto(QString nombre, QString texto) {
        return {std::move(nombre), Clase::Texto, std::move(texto), {}};
    }
    static ParametroSoap estructura(QString nombre, std::vector<ParametroSoap> campos) {
        return {std::move(nombre), Clase::Estructura, {}, std::move(campos)};
    }
    static ParametroSoap nulo(QString nombre) { return {std::move(nombre), Clase::Nulo, {}, {}}; }
};

class PeticionSoap {
public:
    // UTF-8 bytes, declaration without an encoding attribute.
    static QByteArray construir(const QString& operacion, const QString& espacioNombres,
                                const std::vector<ParametroSoap>& parametros);
};
