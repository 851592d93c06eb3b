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
constexpr int kProfundidadMaxima = 8; // variables defined by variables, at most this deep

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

Reporte::Reporte() = default;
Reporte::~Reporte() = default;

void Reporte::limpiar() {
    plantilla_ = Plantilla();
    variables_.clear();
    ordenVariables_.clear();
    partes_.clear();
    clavesValores_.clear();
    lectores_.clear();
    valores_.clear();
    filas_ = 0;
    filaInicial_ = -1;
}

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

int Reporte::filasDe(const Banda& banda) const {
    if (banda.tipo != Banda::Tipo::Datos) return 1;
    return banda.conjunto.isEmpty() ? banda.filas : filas_;
}

int Reporte::columnaValor(const QString& clave, std::function<QString(int)> leer) {
    const qsizetype i = clavesValores_.indexOf(clave);
    if (i >= 0) return int(i);
    clavesValores_ << clave;
    lectores_.push_back(std::move(leer));
    return int(clavesValores_.size() - 1);
}

std::vector<Reporte::Parte> Reporte::resolver(const Expresion& e, const QString& donde, int profundidad) {
    using T = Expresion::Tipo;
    auto fallar = [&](const QString& razon) -> std::vector<Parte> {
        throw ErrorPlantilla(plantilla_.archivo, QStringLiteral("en %1: %2").arg(donde, razon));
    };
    switch (e.tipo) {
    case T::Literal:
        return {Parte{Parte::Tipo::Constante, e.texto, 0}};
    case T::Fecha:
        return {Parte{Parte::Tipo::Constante, FormatoRegional::actual().fecha(momento_.date()), 0}};
    case T::Hora:
        return {Parte{Parte::Tipo::Constante, FormatoRegional::actual().hora(momento_.time()), 0}};
    case T::Pagina:
        return {Parte{Parte::Tipo::Pagina, {}, 0}};
    case T::TotalPaginas:
        return {Parte{Parte::Tipo::TotalPaginas, {}, 0}};
    case T::Linea:
        return {Parte{Parte::Tipo::Linea, {}, 0}};
    case T::Campo: {
        if (!enlazado() || !mismoNombre(e.conjunto, nombreEnlace_))
            return fallar(
                QStringLiteral("[%1] lee el conjunto de datos \"%2\", pero el reporte solo tiene \"%3\"")
                    .arg(e.texto, e.conjunto, nombreEnlace_));
        if (filasPropias_) {
            qsizetype columna = filasPropias_->columnas.size() - 1;
            while (columna >= 0 && !mismoNombre(filasPropias_->columnas[columna], e.nombre)) --columna;
            if (columna < 0)
                return fallar(QStringLiteral("%1 no tiene la columna \"%2\"").arg(nombreEnlace_, e.nombre));
            const Filas* propias = &*filasPropias_;
            const int i = columnaValor(QStringLiteral("C:") + e.nombre.toUpper(), [propias, columna](int fila) {
                return propias->filas[size_t(fila)].value(columna);
            });
            return {Parte{Parte::Tipo::Valor, {}, i}};
        }
        const int columna = conjunto_->indiceColumna(e.nombre);
        if (columna < 0)
            return fallar(QStringLiteral("%1 no tiene la columna \"%2\"").arg(nombreEnlace_, e.nombre));
        ConjuntoDatos* ds = conjunto_;
        const int i = columnaValor(QStringLiteral("C:") + e.nombre.toUpper(), [ds, columna](int fila) {
            return textoValor(ds->valorEn(fila, columna));
        });
        return {Parte{Parte::Tipo::Valor, {}, i}};
    }
    case T::Variable: {
        if (const Expresion* valor = buscarVariable(e.nombre)) {
            if (profundidad >= kProfundidadMaxima)
                return fallar(QStringLiteral("la variable %1 se define a sí misma").arg(e.nombre));
            return resolver(*valor, donde, profundidad + 1);
        }
        for (qsizetype k = 0; k < nombresCalculados_.size(); ++k)
            if (mismoNombre(nombresCalculados_[k], e.nombre)) {
                const int i = columnaValor(QStringLiteral("K:") + QString::number(k), {});
                return {Parte{Parte::Tipo::Valor, {}, i}};
            }
        return fallar(QStringLiteral("la variable \"%1\" no existe").arg(e.nombre));
    }
    }
    return {};
}

void Reporte::preparar() {
    partes_.assign(size_t(plantilla_.textos), {});
    clavesValores_.clear();
    lectores_.clear();
    valores_.clear();
    filas_ = 0;
    filaInicial_ = -1;

    for (const PaginaPlantilla& p : plantilla_.paginas)
        for (const Banda& b : p.bandas)
            if (b.tipo == Banda::Tipo::Datos && !b.conjunto.isEmpty() &&
                (!enlazado() || !mismoNombre(b.conjunto, nombreEnlace_)))
                throw ErrorPlantilla(
                    plantilla_.archivo,
                    QStringLiteral("la banda %1 toma sus filas de \"%2\", pero el reporte solo "
                                   "tiene \"%3\"")
                        .arg(b.nombre, b.conjunto, nombreEnlace_));

    if (filasPropias_ && !plantilla_.vacia()) {
        filas_ = int(filasPropias_->filas.size());
        filaInicial_ = filas_ > 0 ? 0 : -1;
    }
    // Every row, read once; the grid over the same data set sees them arrive.
    if (conjunto_ && conjunto_->activo() && !plantilla_.vacia()) {
        while (conjunto_->leerMas(1000) > 0) {
        }
        filas_ = conjunto_->filasLeidas();
        const int actual = conjunto_->filaActual();
        filaInicial_ = actual >= 0 && actual < filas_ ? actual : (filas_ > 0 ? 0 : -1);
    }

    for (const PaginaPlantilla& p : plantilla_.paginas)
        for (const Banda& b : p.bandas)
            for (const ObjetoTexto& t : b.textos) {
                std::vector<Parte>& destino = partes_[size_t(t.id)];
                for (const Expresion& e : t.partes)
                    for (Parte& parte : resolver(e, t.nombre, 0)) {
                        if (parte.tipo == Parte::Tipo::Constante && !destino.empty() &&
                            destino.back().tipo == Parte::Tipo::Constante)
                            destino.back().texto += parte.texto;
                        else
                            destino.push_back(std::move(parte));
                    }
            }

    // The values computed per row, in row order, only when the template shows one.
    std::vector<QStringList> calculados;
    const bool usaCalculados =
        std::any_of(clavesValores_.begin(), clavesValores_.end(),
                    [](const QString& c) { return c.startsWith(QLatin1String("K:")); });
    if (usaCalculados && calculo_ && conjunto_) {
        calculados.reserve(size_t(filas_));
        QStringList valores(nombresCalculados_.size(), QString());
        for (int f = 0; f < filas_; ++f) {
            calculo_(*conjunto_, f, valores);
            calculados.push_back(valores);
        }
    }

    const qsizetype n = clavesValores_.size();
    valores_.resize(size_t(filas_) * size_t(n));
    for (qsizetype c = 0; c < n; ++c) {
        const bool calculado = clavesValores_[c].startsWith(QLatin1String("K:"));
        const int k = calculado ? clavesValores_[c].mid(2).toInt() : 0;
        for (int f = 0; f < filas_; ++f) {
            QString& celda = valores_[size_t(f) * size_t(n) + size_t(c)];
            if (calculado)
                celda = size_t(f) < calculados.size() ? calculados[size_t(f)].value(k) : QString();
            else
                celda = lectores_[size_t(c)](f);
        }
    }
}

QString Reporte::texto(const ObjetoTexto& objeto, const Contexto& contexto) const {
    if (objeto.id < 0 || size_t(objeto.id) >= partes_.size()) return {};
    const auto& partes = partes_[size_t(objeto.id)];
    if (partes.size() == 1 && partes[0].tipo == Parte::Tipo::Constante) return partes[0].texto;
    const qsizetype n = clavesValores_.size();
    QString r;
    for (const Parte& p : partes) {
        switch (p.tipo) {
        case Parte::Tipo::Constante:
            r += p.texto;
            break;
        case Parte::Tipo::Valor:
            if (contexto.fila >= 0 && contexto.fila < filas_)
                r += valores_[size_t(contexto.fila) * size_t(n) + size_t(p.indice)];
            break;
        case Parte::Tipo::Pagina:
            r += QString::number(contexto.pagina);
            break;
        case Parte::Tipo::TotalPaginas:
            r += QString::number(contexto.totalPaginas);
            break;
        case Parte::Tipo::Linea:
            r += QString::number(contexto.linea);
            break;
        }
    }
    return r;
}
