#pragma once
// The report component: a template, one data set bound under a name
// (dbReporte), string variables set by the module, and values computed per
// row. preparar() reads the bound rows once, keeps only what the template
// shows of them (the texts of each row, the values its totals add up, the
// keys of its groups), and resolves every expression, so laying out and
// painting (src/reports) never touch the database and never meet an unknown
// name. What is left for painting time is arithmetic over kept values: page
// numbers and totals over the rows of a page, a group or a band.
//
// Used as the report engine is: bind, load (the template and its variables
// are replaced; the binding stays), set variables, prepare, show.
#include "Plantilla.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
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

    // The rows of a data band that a page shows, as positions among the rows
    // the band prints.
    struct RangoFilas {
        const Banda* datos = nullptr;
        int desde = 0;
        int hasta = 0;
    };

    // Where a text object is being printed.
    struct Contexto {
        int fila = -1;      // row of the data set, -1: none
        int linea = 0;      // Line#: 1 .. n within the group (the data band when it has none)
        int lineaTotal = 0; // LineThrough#: 1 .. n within the data band
        int pagina = 1;
        int totalPaginas = 1;
        // The rows the totals of the band being printed cover: a data header
        // or footer its data band's, a group's header or footer its group's
        // (positions among the rows `datos` prints, hasta excluded).
        const Banda* datos = nullptr;
        int desde = 0;
        int hasta = 0;
        // Page header and footer: the rows of each data band on the page.
        const std::vector<RangoFilas>* rangosPagina = nullptr;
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
    // A template that names its one data set otherwise (the designer's
    // frxDBDataset1) reads it by that name too.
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
    // Values the module computes per row under the names the template's
    // script would give them: the script is not run, the module gives them.
    void setCalculados(QStringList nombres, Calculo calculo);
    // The moment [Date] and [Time] show (the session's clock).
    void setMomento(const QDateTime& momento) { momento_ = momento; }

    // Reads the bound rows (all of them, once) and resolves the template's
    // expressions. Throws ErrorPlantilla, naming the file and the object, for
    // a field the data set lacks, an unknown variable, a value the template's
    // script would compute and nobody gives, a total over something that is
    // not a number, or a data band bound elsewhere.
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
    // How many rows a data band prints (the bound rows its filter lets
    // through, or its RowCount), and the data row of the i-th of them.
    int filasDe(const Banda& banda) const;
    int filaDe(const Banda& banda, int i) const;
    // Does a group of `nivel` (0 the outermost) start at the i-th row the
    // data band prints? (Its condition, or an outer one's, changed.)
    bool empiezaGrupo(const Banda& datos, int nivel, int i) const;
    // The text an object shows there. Throws ErrorPlantilla when a total
    // cannot be shown in the object's format.
    QString texto(const ObjetoTexto& objeto, const Contexto& contexto) const;

    // What the engine does not show of the template, one line each, naming
    // the object and why: the template's skipped objects, and the script's
    // values that the module does not give.
    QStringList omitidos() const;

    // The variables as set, in the order set, and the text a variable gives.
    const QStringList& variablesFijadas() const { return ordenVariables_; }
    QString valorVariable(const QString& nombre) const;

private:
    // What preparing made, dropped (the template and the module's values stay).
    void olvidarPreparado();
    struct Nodo;
    struct Agregado;
    struct DatosBanda;
    struct Donde;
    struct Parte {
        enum class Tipo { Constante, Valor, Pagina, TotalPaginas, Linea, LineaTotal, Dinamica };
        Tipo tipo = Tipo::Constante;
        QString texto;  // Constante
        int indice = 0; // Valor: column of the per-row table; Dinamica: its expression
    };
    struct Dinamica;

    std::vector<Parte> resolver(const Expresion& e, const Donde& donde);
    Nodo compilar(const Expresion& e, const Donde& donde, int profundidad);
    Nodo compilarAgregado(const Expresion& e, const Donde& donde, int profundidad);
    Valor evaluar(const Nodo& n, int fila, const Contexto* c, const Donde& donde) const;
    Valor valorAgregado(const Agregado& a, const Contexto* c) const;
    std::pair<int, int> rango(const Agregado& a, const Contexto* c) const;
    QString mostrar(const Valor& v, const FormatoVisual& f, const Donde& donde) const;
    const Expresion* buscarVariable(const QString& nombre) const;
    const Expresion* variableDelModulo(const QString& nombre) const;
    int columnaValor(const QString& clave, std::function<QString(int)> leer);
    int columnaCampo(const QString& columna, const Donde& donde);
    int columnaCampoTexto(const QString& nombre, int columna);
    bool esEnlace(const QString& conjunto) const;
    const DatosBanda* datosDe(const Banda& banda) const;
    const Banda* bandaDatos(const QString& nombre) const;
    void leerFilasDeBandas();

    Plantilla plantilla_;
    QString nombreEnlace_;
    ConjuntoDatos* conjunto_ = nullptr;
    std::optional<Filas> filasPropias_; // bound instead of conjunto_
    bool enlazado() const { return conjunto_ || filasPropias_; }
    // The bound rows' column by name (-1 when absent) and a row's value there.
    int indiceCampo(const QString& columna) const;
    QVariant valorCampo(int fila, int columna) const;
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
    // Prepared for expressions: the columns they read (row by row, as values),
    // the module's values per row, the totals and the bands' rows.
    QStringList camposUsados_;
    std::vector<std::vector<Valor>> campos_;
    std::vector<QStringList> calculados_;
    bool usaCalculados_ = false;
    std::vector<std::unique_ptr<Nodo>> nodos_; // expressions evaluated per row or while painting
    std::vector<std::unique_ptr<Agregado>> agregados_;
    std::vector<std::unique_ptr<Dinamica>> dinamicas_;
    std::vector<DatosBanda> bandas_;
};
