#pragma once
// The report component: a template, one data set bound under a name
// (dbReporte), string variables set by the module, and values computed per
// row. preparar() reads the bound rows once, keeps only the text the template
// shows of them, and resolves every expression, so laying out and painting
// (src/reports) never touch the database and never meet an unknown name.
//
// Used as the report engine is: bind, load (the template and its variables
// are replaced; the binding stays), set variables, prepare, show.
#include "Plantilla.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ConjuntoDatos;
class PresentadorReporte;

namespace PlantillasReporte {
// The name the templates read the bound data set by.
inline const QString dbReporte = QStringLiteral("dbReporte");
} // namespace PlantillasReporte

// The template's path: PathReportes as it is now, the file name glued on as
// it is (the folder must end with its separator). Unset: the installed
// template when there is one, else the name alone.
QString rutaPlantilla(const QString& archivo);

class Reporte {
public:
    // Values the report computes for each row, in row order: `valores` comes
    // with the previous row's values (empty texts for the first row), so a
    // value the rules leave alone keeps the previous row's.
    using Calculo = std::function<void(const ConjuntoDatos& conjunto, int fila, QStringList& valores)>;

    // Where a text object is being printed.
    struct Contexto {
        int fila = -1; // row of the data set, -1: none
        int linea = 0; // 1 .. n within the data band
        int pagina = 1;
        int totalPaginas = 1;
    };

    Reporte();
    ~Reporte();
    Reporte(const Reporte&) = delete;
    Reporte& operator=(const Reporte&) = delete;

    // No template, no variables, no rows (the binding stays).
    void limpiar();
    // Clears the report and loads the template in `ruta`. A file that does
    // not exist leaves the report empty and gives false. Throws ErrorPlantilla
    // for a file that cannot be read or is not a usable template.
    bool cargarDesdeArchivo(const QString& ruta);
    // The same from text; `archivo` names it in messages.
    void cargarDesdeTexto(QByteArrayView xml, const QString& archivo);

    // The data set the template's data bands and fields read, under `nombre`.
    void enlazar(const QString& nombre, ConjuntoDatos& conjunto);
    // Rows made by the module rather than read from the database (a day's
    // reconciliation): column names and, per row, one text per column. Bound
    // under `nombre` as a data set is, in its place.
    struct Filas {
        QStringList columnas;
        std::vector<QStringList> filas;
    };
    void enlazar(const QString& nombre, Filas filas);
    const QString& nombreEnlace() const { return nombreEnlace_; }
    // A variable's value as an expression (expresionTexto() for a text). A
    // variable the template does not declare is added.
    void setVariable(const QString& nombre, const QString& expresion);
    // A variable that shows `valor` as it is (a quoted text expression).
    void setTexto(const QString& nombre, const QString& valor);
    void setCalculados(QStringList nombres, Calculo calculo);
    // The moment [Date] and [Time] show (the session's clock).
    void setMomento(const QDateTime& momento) { momento_ = momento; }

    // Reads the bound rows (all of them, once) and resolves the template's
    // expressions. Throws ErrorPlantilla, naming the file, for a field the
    // data set lacks, an unknown variable, or a data band bound elsewhere.
    void preparar();
    // Prepares the report at `momento` and hands it to the presenter.
    void mostrarEn(PresentadorReporte& presentador, const QDateTime& momento);

    // What layout and painting read, after preparar().
    const Plantilla& plantilla() const { return plantilla_; }
    bool vacio() const { return plantilla_.vacia(); }
    const QString& archivo() const { return plantilla_.archivo; }
    int filas() const { return filas_; }
    // The row the bands outside the data band show before the first data row.
    int filaInicial() const { return filaInicial_; }
    // How many rows a data band prints: the bound rows, or its RowCount.
    int filasDe(const Banda& banda) const;
    QString texto(const ObjetoTexto& objeto, const Contexto& contexto) const;

    // The variables as set, in the order set, and the text a variable gives.
    const QStringList& variablesFijadas() const { return ordenVariables_; }
    QString valorVariable(const QString& nombre) const;

private:
    struct Parte {
        enum class Tipo { Constante, Valor, Pagina, TotalPaginas, Linea };
        Tipo tipo = Tipo::Constante;
        QString texto;  // Constante
        int indice = 0; // Valor: column of the per-row table
    };
    std::vector<Parte> resolver(const Expresion& e, const QString& donde, int profundidad);
    const Expresion* buscarVariable(const QString& nombre) const;
    int columnaValor(const QString& clave, std::function<QString(int)> leer);

    Plantilla plantilla_;
    QString nombreEnlace_;
    ConjuntoDatos* conjunto_ = nullptr;
    std::optional<Filas> filasPropias_; // bound instead of conjunto_
    bool enlazado() const { return conjunto_ || filasPropias_; }
    std::vector<std::pair<QString, Expresion>> variables_; // set by the module
    QStringList ordenVariables_;
    QStringList nombresCalculados_;
    Calculo calculo_;
    QDateTime momento_;

    // Prepared: per text object its parts; per row the texts they show.
    std::vector<std::vector<Parte>> partes_;
    QStringList clavesValores_;
    std::vector<std::function<QString(int)>> lectores_;
    std::vector<QString> valores_; // filas_ x clavesValores_.size(), row by row
    int filas_ = 0;
    int filaInicial_ = -1;
};
