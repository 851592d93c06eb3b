/*
 * Loads a template from a file or from text, binds the rows the report reads, records the module's
 * variables and per-row values, and hands a prepared report to a presenter. Loading clears the
 * report first through limpiar(), which keeps the binding, so the calls can come in either order.
 * Each variable is parsed as soon as it is set, so a bad expression throws ErrorPlantilla on that
 * call rather than later at preparar().
 */
#include "Reporte.h"
#include "ReporteInterno.h"

#include "ErrorPlantilla.h"
#include "Expresion.h"
#include "PresentadorReporte.h"
#include "common/Dinero.h"
#include "common/FormatoRegional.h"
#include "common/Lugares.h"
#include "data/ConjuntoDatos.h"
#include "data/TRDatos.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

// Short-circuiting means a path that exists but is not a file is never opened; the message then
// says so, and otherwise gives the open error.
bool Reporte::cargarDesdeArchivo(const QString& ruta) {
    limpiar();
    const QFileInfo info(ruta);
    if (!info.exists()) return false;
    QFile f(ruta);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        throw ErrorPlantilla(ruta,
                             QStringLiteral("no se puede leer (%1)")
                                 .arg(info.isFile() ? f.errorString() : QStringLiteral("no es un archivo")));
    // The size is checked before readAll(): anything over 16 × 1024 × 1024 = 16,777,216 bytes
    // throws.
    if (f.size() > 16 * 1024 * 1024)
        throw ErrorPlantilla(ruta, QStringLiteral("el archivo mide más de 16 MB"));
    const QByteArray datos = f.readAll();
    plantilla_ = leerPlantilla(datos, ruta);
    return true;
}

void Reporte::cargarDesdeTexto(QByteArrayView xml, const QString& archivo) {
    limpiar();
    plantilla_ = leerPlantilla(xml, archivo);
}

void Reporte::enlazar(const QString& nombre, ConjuntoDatos& conjunto) {
    nombreEnlace_ = nombre;
    // Only the address is stored, so the data set must outlive the binding; binding module rows
    // below clears this pointer, and this overload drops those rows.
    conjunto_ = &conjunto;
    filasPropias_.reset();
}

void Reporte::enlazar(const QString& nombre, Filas filas) {
    nombreEnlace_ = nombre;
    conjunto_ = nullptr;
    filasPropias_ = std::move(filas);
}

QString rutaPlantilla(const QString& archivo) {
    // PathReportes is read on every call and joined by plain concatenation, so "rep/" with
    // "ventas.fr3" gives "rep/ventas.fr3".
    const QString carpeta = VerVariable(QStringLiteral("PathReportes"));
    if (!carpeta.isEmpty()) return carpeta + archivo;
    // Unset: the templates the package installed, when this one is among them;
    // else the name alone, in the working folder as the host has it.
    const QString instalada = Lugares::carpetaReportesInstalada() + archivo;
    return QFileInfo::exists(instalada) ? instalada : archivo;
}

void Reporte::setTexto(const QString& nombre, const QString& valor) {
    setVariable(nombre, expresionTexto(valor));
}

void Reporte::mostrarEn(PresentadorReporte& presentador, const QDateTime& momento) {
    // The moment is set before preparar() so [Date] and [Time] resolve to it; if preparar()
    // throws, the presenter is never called.
    setMomento(momento);
    preparar();
    presentador.mostrar(*this);
}

void Reporte::setVariable(const QString& nombre, const QString& expresion) {
    QString error;
    auto e = leerExpresion(expresion, error);
    if (!e) throw ErrorPlantilla(plantilla_.archivo, QStringLiteral("la variable %1: %2").arg(nombre, error));
    // The name is appended even when it replaces an existing variable, so the order list can
    // repeat a name; variables_ keeps the first spelling, matched without regard to case.
    ordenVariables_ << nombre;
    for (auto& [n, valor] : variables_)
        if (mismoNombre(n, nombre)) {
            valor = *e;
            return;
        }
    variables_.emplace_back(nombre, *e);
}

void Reporte::setCalculados(QStringList nombres, Calculo calculo) {
    nombresCalculados_ = std::move(nombres);
    calculo_ = std::move(calculo);
}

QString Reporte::valorVariable(const QString& nombre) const {
    const Expresion* e = buscarVariable(nombre);
    // A name with no variable gives a null QString.
    return e ? e->texto : QString(); // a string's value, or what another expression says
}

