#include "Reporte.h"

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

namespace {
// How a value reads on the page: money "#,##0.00", dates and moments in the
// terminal's formats, the rest as text.
QString textoValor(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    const FormatoRegional& f = FormatoRegional::actual();
    if (v.metaType() == QMetaType::fromType<Dinero>()) return v.value<Dinero>().formatear(f);
    if (v.metaType() == QMetaType::fromType<QDate>()) return f.fecha(v.toDate());
    if (v.metaType() == QMetaType::fromType<QDateTime>()) return f.fechaHora(v.toDateTime());
    if (v.metaType() == QMetaType::fromType<QTime>()) return f.hora(v.toTime());
    // The data module's own timestamp type converts itself.
    if (v.metaType().id() >= QMetaType::User && v.canConvert<QDateTime>()) return f.fechaHora(v.toDateTime());
    return v.toString();
}

bool mismoNombre(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

bool Reporte::cargarDesdeArchivo(const QString& ruta) {
    limpiar();
    const QFileInfo info(ruta);
    if (!info.exists()) return false;
    QFile f(ruta);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        throw ErrorPlantilla(ruta,
                             QStringLiteral("no se puede leer (%1)")
                                 .arg(info.isFile() ? f.errorString() : QStringLiteral("no es un archivo")));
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
    conjunto_ = &conjunto;
    filasPropias_.reset();
}

void Reporte::enlazar(const QString& nombre, Filas filas) {
    nombreEnlace_ = nombre;
    conjunto_ = nullptr;
    filasPropias_ = std::move(filas);
}

QString rutaPlantilla(const QString& archivo) {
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
    setMomento(momento);
    preparar();
    presentador.mostrar(*this);
}

void Reporte::setVariable(const QString& nombre, const QString& expresion) {
    QString error;
    auto e = leerExpresion(expresion, error);
    if (!e) throw ErrorPlantilla(plantilla_.archivo, QStringLiteral("la variable %1: %2").arg(nombre, error));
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
    return e ? e->texto : QString(); // a string's value, or what another expression says
}

const Expresion* Reporte::buscarVariable(const QString& nombre) const {
    for (const auto& [n, e] : variables_)
        if (mismoNombre(n, nombre)) return &e;
    for (const auto& [n, e] : plantilla_.variables)
        if (mismoNombre(n, nombre)) return &e;
    return nullptr;
}

int Reporte::indiceCampo(const QString& columna) const {
    if (conjunto_) return conjunto_->indiceColumna(columna);
    if (!filasPropias_) return -1;
    qsizetype i = filasPropias_->columnas.size() - 1;
    while (i >= 0 && !mismoNombre(filasPropias_->columnas[i], columna))
        --i;
    return int(i);
}

QVariant Reporte::valorCampo(int fila, int columna) const {
    if (conjunto_) return conjunto_->valorEn(fila, columna);
    if (!filasPropias_ || fila < 0 || size_t(fila) >= filasPropias_->filas.size()) return {};
    return filasPropias_->filas[size_t(fila)].value(columna);
}

// A column shown as it is: its text kept once per row.
int Reporte::columnaCampoTexto(const QString& nombre, int columna) {
    return columnaValor(QStringLiteral("C:") + nombre.toUpper(),
                        [this, columna](int fila) { return textoValor(valorCampo(fila, columna)); });
}
