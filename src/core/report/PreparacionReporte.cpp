// Preparing a report: the rows each data band prints, its groups, the
// template's expressions compiled and computed once per row where they can
// be, the totals' values per row. Evaluating them is EvaluacionReporte.cpp.
#include "ErrorPlantilla.h"
#include "ReporteInterno.h"
#include "common/Dinero.h"
#include "common/FormatoRegional.h"
#include "data/ConjuntoDatos.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// How a value reads on the page: money "#,##0.00", dates and moments in the
// terminal's formats, the rest as text.
QString textoValor(const QVariant& v) {
    // Null or invalid values print as empty text before any regional format is looked up.
    if (v.isNull() || !v.isValid()) return {};
    const FormatoRegional& f = FormatoRegional::actual();
    // Each known type is matched by its exact meta type, so money, dates, date-times and times are
    // printed by the regional formatter rather than by QVariant.
    if (v.metaType() == QMetaType::fromType<Dinero>()) return v.value<Dinero>().formatear(f);
    if (v.metaType() == QMetaType::fromType<QDate>()) return f.fecha(v.toDate());
    if (v.metaType() == QMetaType::fromType<QDateTime>()) return f.fechaHora(v.toDateTime());
    if (v.metaType() == QMetaType::fromType<QTime>()) return f.hora(v.toTime());
    // The data module's own timestamp type converts itself.
    if (v.metaType().id() >= QMetaType::User && v.canConvert<QDateTime>()) return f.fechaHora(v.toDateTime());
    // Anything else uses QVariant's own text conversion; for example, an int 42 prints as "42".
    return v.toString();
}

// compilar compares depth against this in two ways. Following a variable adds one level and fails
// as a self-definition at this depth. Plain nesting of operations fails only beyond this plus 64.
constexpr int kProfundidadMaxima = 8; // variables defined by variables, at most this deep

} // namespace

Reporte::Reporte() = default;
Reporte::~Reporte() = default;

// Drops the template, the module's variables and every text's parts, then everything preparation
// built. Afterwards the report holds nothing until a template is set again.
void Reporte::limpiar() {
    plantilla_ = Plantilla();
    variables_.clear();
    ordenVariables_.clear();
    partes_.clear();
    olvidarPreparado();
}

// Clears only what preparar builds from the rows: value columns and their readers, used fields,
// computed rows, compiled nodes, totals, dynamic parts and band rows. filas_ 0 and filaInicial_ -1
// mean there are no rows and no current row.
void Reporte::olvidarPreparado() {
    clavesValores_.clear();
    lectores_.clear();
    valores_.clear();
    camposUsados_.clear();
    campos_.clear();
    calculados_.clear();
    usaCalculados_ = false;
    nodos_.clear();
    agregados_.clear();
    dinamicas_.clear();
    bandas_.clear();
    filas_ = 0;
    filaInicial_ = -1;
}

// False whenever nothing is bound. Otherwise a name matches the bound name, or the designer's name
// when the template names exactly one data set.
bool Reporte::esEnlace(const QString& conjunto) const {
    if (!enlazado()) return false;
    if (mismoNombre(conjunto, nombreEnlace_)) return true;
    // The designer's name for the one data set the template reads.
    return plantilla_.conjuntos.size() == 1 && mismoNombre(conjunto, plantilla_.conjuntos.front());
}

// The first data band with a matching name on any page wins. The pointer points into plantilla_,
// so it is valid only until the template is replaced.
const Banda* Reporte::bandaDatos(const QString& nombre) const {
    for (const PaginaPlantilla& p : plantilla_.paginas)
        for (const Banda& b : p.bandas)
            if (b.tipo == Banda::Tipo::Datos && mismoNombre(b.nombre, nombre)) return &b;
    return nullptr;
}

// Value columns are deduplicated by key. A key seen before returns its existing index and the new
// reader is dropped. A new key stores its reader at the same index, and preparar later calls it
// once per row to fill valores_.
int Reporte::columnaValor(const QString& clave, std::function<QString(int)> leer) {
    const qsizetype i = clavesValores_.indexOf(clave);
    if (i >= 0) return int(i);
    clavesValores_ << clave;
    lectores_.push_back(std::move(leer));
    return int(clavesValores_.size() - 1);
}

// An unknown column throws, naming the object. A known one is cached under its uppercased name, so
// "monto" and "MONTO" share one vector. On first use every row's value is converted to Valor, so
// filas_ must already be set.
int Reporte::columnaCampo(const QString& columna, const Donde& donde) {
    const int c = indiceCampo(columna);
    if (c < 0)
        throw ErrorPlantilla(
            plantilla_.archivo,
            QStringLiteral("en %1: %2 no tiene la columna \"%3\"").arg(donde.objeto, nombreEnlace_, columna));
    // camposUsados_ and campos_ grow together, so an index into one is the same index into the
    // other.
    const qsizetype i = camposUsados_.indexOf(columna.toUpper());
    if (i >= 0) return int(i);
    camposUsados_ << columna.toUpper();
    std::vector<Valor> valores;
    valores.reserve(size_t(filas_));
    for (int f = 0; f < filas_; ++f)
        valores.push_back(Valor::desdeVariant(valorCampo(f, c)));
    campos_.push_back(std::move(valores));
    return int(campos_.size() - 1);
}

// Looks only at variables_, the module's own; buscarVariable also checks the template's declared
// variables.
const Expresion* Reporte::variableDelModulo(const QString& nombre) const {
    for (const auto& [n, e] : variables_)
        if (mismoNombre(n, nombre)) return &e;
    return nullptr;
}

// ---------------------------------------------------------------- compiling

Reporte::Nodo Reporte::compilar(const Expresion& e, const Donde& donde, int profundidad) {
    using T = Expresion::Tipo;
    // fallar always throws; its Nodo return type only lets call sites write "return fallar(...)".
    auto fallar = [&](const QString& razon) -> Nodo {
        throw ErrorPlantilla(plantilla_.archivo, QStringLiteral("en %1: %2").arg(donde.objeto, razon));
    };
    // Caps recursion for deeply nested expressions at 72 levels, whatever variables they pass
    // through.
    if (profundidad > kProfundidadMaxima + 64) return fallar(QStringLiteral("la expresión anida demasiado"));
    Nodo n;
    n.texto = e.texto;
    switch (e.tipo) {
    case T::Literal:
        n.valor = Valor::deTexto(e.texto);
        return n;
    case T::Numero: {
        // Number literals in a template always use a point as the decimal separator and no
        // thousands separator, whatever the terminal's region, so "1234.5" reads the same
        // everywhere.
        FormatoRegional punto;
        punto.separadorDecimal = QLatin1Char('.');
        punto.separadorMiles = QChar();
        const auto d = Dinero::leer(e.texto, punto);
        if (!d) return fallar(QStringLiteral("%1 no es un número que se pueda usar").arg(e.texto));
        // The number is kept as Dinero's units, not as a floating-point value.
        n.valor = Valor::deUnidades(d->unidades());
        return n;
    }
    case T::Logico:
        // Only the exact text "True" is true; any other spelling is false.
        n.valor = Valor::deLogico(e.texto == QLatin1String("True"));
        return n;
    case T::Fecha:
        // Date, time and now all read the same member momento_ at compile time, so every use in
        // one preparation agrees and each becomes a constant.
        n.valor = Valor::deMomento(momento_, Valor::Parte::SoloFecha);
        return n;
    case T::Hora:
        n.valor = Valor::deMomento(momento_, Valor::Parte::SoloHora);
        return n;
    case T::Ahora:
        n.valor = Valor::deMomento(momento_);
        return n;
    case T::Pagina:
    case T::TotalPaginas:
    case T::Linea:
    case T::LineaTotal:
        // Page and line numbers exist only while pages are laid out, so these nodes are marked
        // dinamico and evaluated per print from the Contexto.
        n.tipo = e.tipo == T::Pagina         ? Nodo::Tipo::Pagina
                 : e.tipo == T::TotalPaginas ? Nodo::Tipo::TotalPaginas
                 : e.tipo == T::Linea        ? Nodo::Tipo::Linea
                                             : Nodo::Tipo::LineaTotal;
        n.dinamico = true;
        return n;
    case T::Campo:
        if (!esEnlace(e.conjunto))
            return fallar(
                QStringLiteral("[%1] lee el conjunto de datos \"%2\", pero el reporte solo tiene \"%3\"")
                    .arg(e.texto, e.conjunto, nombreEnlace_));
        n.tipo = Nodo::Tipo::Campo;
        // The index is into campos_, not the data set's own column number.
        n.indice = columnaCampo(e.nombre, donde);
        // porFila keeps the node from being folded into a constant: it is evaluated per row.
        n.porFila = true;
        return n;
    case T::Variable: {
        // Lookup order is: module variables (inlined by compiling their expression in place), then
        // names the module computes, then a script-computed name (which fails), then
        // buscarVariable, then a data band name (which fails), and otherwise an unknown name.
        if (const Expresion* v = variableDelModulo(e.nombre)) {
            // Each inlining adds one level, so a variable A defined as B and B defined as A
            // recurses until depth 8 and is reported here.
            if (profundidad >= kProfundidadMaxima)
                return fallar(QStringLiteral("la variable %1 se define a sí misma").arg(e.nombre));
            return compilar(*v, donde, profundidad + 1);
        }
        for (qsizetype k = 0; k < nombresCalculados_.size(); ++k)
            if (mismoNombre(nombresCalculados_[k], e.nombre)) {
                n.tipo = Nodo::Tipo::Calculado;
                n.indice = int(k);
                n.porFila = true;
                // usaCalculados_ stops preparar from discarding calculados_ once the texts are
                // resolved.
                usaCalculados_ = true;
                return n;
            }
        // A name the script computes fails here even when the template also declares it, because
        // buscarVariable is only tried afterwards.
        if (plantilla_.guion.calcula(e.nombre))
            return fallar(
                QStringLiteral("[%1] lo calcula el guion de la plantilla, que este programa no ejecuta, y "
                               "el módulo no da ese valor: use una expresión (por ejemplo "
                               "SUM(<dbReporte.\"MONTO\">, MasterData1) para un total)")
                    .arg(e.nombre));
        // variables_ was already searched above, so what this can newly find is a template
        // variable.
        if (const Expresion* v = buscarVariable(e.nombre)) {
            if (profundidad >= kProfundidadMaxima)
                return fallar(QStringLiteral("la variable %1 se define a sí misma").arg(e.nombre));
            return compilar(*v, donde, profundidad + 1);
        }
        if (bandaDatos(e.nombre))
            return fallar(QStringLiteral("%1 es una banda de datos: solo va como argumento de un total "
                                         "(SUM, COUNT, MIN, MAX, AVG)")
                              .arg(e.nombre));
        return fallar(QStringLiteral("la variable \"%1\" no existe").arg(e.nombre));
    }
    case T::Operacion:
    case T::Funcion:
        break;
    }

    // Totals leave before the operator table, through compilarAgregado.
    if (e.tipo == T::Funcion && esAgregado(e.nombre)) return compilarAgregado(e, donde, profundidad);
    static const struct {
        const char* nombre;
        Nodo::Op op;
    } ops[] = {{"+", Nodo::Op::Suma},
               {"-", Nodo::Op::Resta},
               {"*", Nodo::Op::Producto},
               {"/", Nodo::Op::Cociente},
               {"div", Nodo::Op::Div},
               {"mod", Nodo::Op::Mod},
               {"=", Nodo::Op::Igual},
               {"<>", Nodo::Op::Distinto},
               {"<", Nodo::Op::Menor},
               {">", Nodo::Op::Mayor},
               {"<=", Nodo::Op::MenorIgual},
               {">=", Nodo::Op::MayorIgual},
               {"and", Nodo::Op::Y},
               {"or", Nodo::Op::O},
               {"xor", Nodo::Op::OExclusivo},
               {"not", Nodo::Op::No},
               {"neg", Nodo::Op::Negativo},
               {"IIF", Nodo::Op::Iif},
               {"FORMATFLOAT", Nodo::Op::FormatFloat},
               {"FORMATDATETIME", Nodo::Op::FormatDateTime},
               {"TRIM", Nodo::Op::Trim},
               {"UPPERCASE", Nodo::Op::Mayusculas},
               {"LOWERCASE", Nodo::Op::Minusculas},
               {"COPY", Nodo::Op::Copy},
               {"LENGTH", Nodo::Op::Length},
               {"POS", Nodo::Op::Pos},
               {"INTTOSTR", Nodo::Op::IntToStr},
               {"FLOATTOSTR", Nodo::Op::FloatToStr},
               {"STRTOFLOAT", Nodo::Op::StrToFloat},
               {"STRTOINT", Nodo::Op::StrToInt},
               {"DATETOSTR", Nodo::Op::DateToStr},
               {"TIMETOSTR", Nodo::Op::TimeToStr},
               {"DATETIMETOSTR", Nodo::Op::DateTimeToStr},
               {"ABS", Nodo::Op::Abs},
               {"ROUND", Nodo::Op::Round},
               {"TRUNC", Nodo::Op::Trunc},
               {"NULL", Nodo::Op::Nulo}};
    bool conocido = false;
    // The names in the table are distinct and compared case-sensitively, so at most one entry
    // matches.
    for (const auto& o : ops)
        if (e.nombre == QLatin1String(o.nombre)) {
            n.op = o.op;
            conocido = true;
        }
    if (!conocido) return fallar(QStringLiteral("%1 no se admite").arg(e.nombre));
    n.tipo = e.tipo == T::Operacion ? Nodo::Tipo::Operacion : Nodo::Tipo::Funcion;
    // Children compile first. porFila and dinamico propagate upward, so one field or page
    // reference anywhere makes the whole node per-row or dynamic.
    for (const Expresion& a : e.args) {
        n.hijos.push_back(compilar(a, donde, profundidad + 1));
        n.porFila = n.porFila || n.hijos.back().porFila;
        n.dinamico = n.dinamico || n.hijos.back().dinamico;
    }
    // NULL becomes a constant null whatever its arguments; the arguments were still compiled, so
    // invalid ones still throw.
    if (n.op == Nodo::Op::Nulo) {
        n.tipo = Nodo::Tipo::Constante;
        n.valor = Valor::nulo();
        return n;
    }
    // Nothing here reads a row or the page: computed now, once.
    if (!n.porFila && !n.dinamico) {
        // Evaluates with row -1 and no page context, then replaces the node with a bare constant
        // carrying only the value and the source text; "2 * 3" compiles to the value of 6.
        Nodo c;
        c.texto = n.texto;
        c.valor = evaluar(n, -1, nullptr, donde);
        return c;
    }
    return n;
}

Reporte::Nodo Reporte::compilarAgregado(const Expresion& e, const Donde& donde, int profundidad) {
    auto fallar = [&](const QString& razon) -> Nodo {
        throw ErrorPlantilla(plantilla_.archivo, QStringLiteral("en %1: %2").arg(donde.objeto, razon));
    };
    const QString f = e.nombre;
    // A null banda means the expression is not in a band's text, for example a variable compiled
    // outside one.
    if (!donde.banda) return fallar(QStringLiteral("%1 solo puede ir en el texto de una banda").arg(e.texto));
    // Group conditions and filters are compiled with the data band as their place, so this also
    // rejects totals in them.
    if (donde.banda->tipo == Banda::Tipo::Datos)
        return fallar(
            QStringLiteral("%1 no puede ir en la banda de datos %2 (ni en su filtro): un total va en un "
                           "pie, un encabezado o pie de grupo, el resumen, el título o la página")
                .arg(e.texto, donde.banda->nombre));
    auto agregado = std::make_unique<Agregado>();
    Agregado& a = *agregado;
    a.texto = e.texto;
    // Any name that reaches here other than SUM, COUNT, MIN and MAX is taken as the average.
    a.funcion = f == QLatin1String("SUM")     ? Agregado::Funcion::Suma
                : f == QLatin1String("COUNT") ? Agregado::Funcion::Cuenta
                : f == QLatin1String("MIN")   ? Agregado::Funcion::Minimo
                : f == QLatin1String("MAX")   ? Agregado::Funcion::Maximo
                                              : Agregado::Funcion::Promedio;
    const bool cuenta = a.funcion == Agregado::Funcion::Cuenta;
    // COUNT takes the band as its first argument, the others take it second: COUNT(MasterData1)
    // has the band at index 0, SUM(x, MasterData1) at index 1.
    const size_t primeraBanda = cuenta ? 0 : 1;
    if (e.args.size() > primeraBanda) {
        const Expresion& b = e.args[primeraBanda];
        // Only a bare name that bandaDatos finds is accepted; any other expression in that
        // position fails.
        if (b.tipo == Expresion::Tipo::Variable) a.banda = bandaDatos(b.nombre);
        if (!a.banda)
            return fallar(
                QStringLiteral("en %1, %2 no es una banda de datos de la plantilla").arg(e.texto, b.texto));
    } else if (cuenta) {
        return fallar(QStringLiteral("COUNT lleva la banda de datos cuyas filas cuenta: COUNT(MasterData1)"));
    } else if (donde.banda->seccion >= 0 && donde.pagina) {
        a.banda = &donde.pagina->bandas[size_t(donde.pagina->secciones[size_t(donde.banda->seccion)].datos)];
    } else if (donde.pagina && donde.pagina->secciones.size() == 1) {
        a.banda = &donde.pagina->bandas[size_t(donde.pagina->secciones.front().datos)];
    } else {
        return fallar(
            QStringLiteral("%1 no dice sobre qué banda de datos suma: %2(..., MasterData1)").arg(e.texto, f));
    }
    // Options follow the band and must be a number literal from 0 to 3: SUM(x, MasterData1, 2)
    // sets flags to 2.
    if (e.args.size() > primeraBanda + 1) {
        const Expresion& fl = e.args[primeraBanda + 1];
        const int flags = fl.texto.toInt();
        if (fl.tipo != Expresion::Tipo::Numero || flags < 0 || flags > 3)
            return fallar(
                QStringLiteral("en %1, las opciones \"%2\" no se entienden (0 a 3)").arg(e.texto, fl.texto));
        a.flags = flags;
    }
    // The same total written twice (a line and the total line) is kept once.
    const QString clave = QStringLiteral("%1|%2|%3|%4")
                              .arg(f)
                              .arg(quintptr(a.banda))
                              .arg(a.flags)
                              .arg(cuenta ? QString() : e.args[0].texto);
    // The key combines the function, the band's address, the flags and the argument's source text
    // (left out for COUNT). A match returns a node for the stored total before evaluating
    // anything.
    for (size_t k = 0; k < agregados_.size(); ++k)
        if (agregados_[k]->clave == clave) {
            Nodo r;
            r.tipo = Nodo::Tipo::Agregado;
            r.indice = int(k);
            r.texto = e.texto;
            r.dinamico = true;
            return r;
        }
    a.clave = clave;
    // The rows come from bandas_, so leerFilasDeBandas must have run first, as preparar ensures. A
    // band without rows gives a total over nothing.
    const DatosBanda* d = datosDe(*a.banda);
    const size_t n = d ? d->filas.size() : 0;
    if (!cuenta) {
        // The argument is compiled in the text's own place and must not be dynamic: a value cannot
        // depend on the page, the line or another total.
        const Nodo arg = compilar(e.args[0], donde, profundidad + 1);
        if (arg.dinamico)
            return fallar(
                QStringLiteral("en %1, lo que se suma no puede leer la página, la línea ni otro total")
                    .arg(e.texto));
        // valores and presentes run in parallel, one slot per band row. A row marked 1 in
        // presentes contributes its value.
        a.valores.assign(n, 0);
        a.presentes.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const Valor v = evaluar(arg, d->filas[i], nullptr, donde);
            // Null values and blank text leave the row unmarked, without failing.
            if (v.esNulo() || (v.tipo == Valor::Tipo::Texto && v.texto.trimmed().isEmpty())) continue;
            // Dates are accepted only for MIN and MAX. They are stored as milliseconds since the
            // epoch and the total is flagged as dates.
            if (v.tipo == Valor::Tipo::Fecha &&
                (a.funcion == Agregado::Funcion::Minimo || a.funcion == Agregado::Funcion::Maximo)) {
                a.fechas = true;
                a.valores[i] = v.momento.toMSecsSinceEpoch();
                a.presentes[i] = 1;
                continue;
            }
            // A date under SUM or AVG gets no units and fails. After a date has been seen, any
            // numeric row also fails, because a.fechas is set.
            const std::optional<qint64> u = v.tipo == Valor::Tipo::Fecha ? std::nullopt : v.comoUnidades();
            if (!u || a.fechas)
                return fallar(QStringLiteral("%1 no puede usar \"%2\" (fila %3 de %4): no es un número")
                                  .arg(e.texto, v.comoTexto())
                                  .arg(i + 1)
                                  .arg(a.banda->nombre));
            a.valores[i] = *u;
            a.presentes[i] = 1;
            // Once any row holds money, the total is treated as money.
            a.dinero = a.dinero || v.dinero;
        }
    }
    agregados_.push_back(std::move(agregado));
    Nodo r;
    r.tipo = Nodo::Tipo::Agregado;
    r.indice = int(agregados_.size() - 1);
    r.texto = e.texto;
    r.dinamico = true;
    return r;
}

// ---------------------------------------------------------------- preparing

std::vector<Reporte::Parte> Reporte::resolver(const Expresion& e, const Donde& donde) {
    using T = Expresion::Tipo;
    // A part's own format wins over the one its text object gives to all its parts.
    const FormatoVisual& formato = e.formato.vacio() ? donde.formato : e.formato;
    // The forms every simple list uses, read as they always were.
    if (formato.vacio()) {
        // These forms are turned into parts directly without compiling, which keeps plain lists on
        // precomputed text columns.
        switch (e.tipo) {
        case T::Literal:
            return {Parte{Parte::Tipo::Constante, e.texto, 0}};
        case T::Pagina:
            return {Parte{Parte::Tipo::Pagina, {}, 0}};
        case T::TotalPaginas:
            return {Parte{Parte::Tipo::TotalPaginas, {}, 0}};
        case T::Linea:
            return {Parte{Parte::Tipo::Linea, {}, 0}};
        case T::LineaTotal:
            return {Parte{Parte::Tipo::LineaTotal, {}, 0}};
        case T::Campo: {
            if (!esEnlace(e.conjunto))
                throw ErrorPlantilla(
                    plantilla_.archivo,
                    QStringLiteral("en %1: [%2] lee el conjunto de datos \"%3\", pero el reporte "
                                   "solo tiene \"%4\"")
                        .arg(donde.objeto, e.texto, e.conjunto, nombreEnlace_));
            // A bare field becomes a text column keyed "C:" plus the uppercased name, shared by
            // every text that shows the same column.
            const int columna = indiceCampo(e.nombre);
            if (columna < 0)
                throw ErrorPlantilla(plantilla_.archivo,
                                     QStringLiteral("en %1: %2 no tiene la columna \"%3\"")
                                         .arg(donde.objeto, nombreEnlace_, e.nombre));
            return {Parte{Parte::Tipo::Valor, {}, columnaCampoTexto(e.nombre, columna)}};
        }
        case T::Variable: {
            // When no module variable matches, module-computed names are tried, then template
            // variables, unless the script computes the name.
            const Expresion* v = variableDelModulo(e.nombre);
            if (!v) {
                for (qsizetype k = 0; k < nombresCalculados_.size(); ++k)
                    if (mismoNombre(nombresCalculados_[k], e.nombre)) {
                        usaCalculados_ = true;
                        // The key "K:" plus k shares one column among all texts. The reader yields
                        // empty text for rows with no computed values, for example when no
                        // calculation ran.
                        const int i =
                            columnaValor(QStringLiteral("K:") + QString::number(k), [this, k](int fila) {
                                return size_t(fila) < calculados_.size() ? calculados_[size_t(fila)].value(k)
                                                                         : QString();
                            });
                        return {Parte{Parte::Tipo::Valor, {}, i}};
                    }
                // When the script computes the name, v stays null, and compilar below raises the
                // error explaining it.
                if (!plantilla_.guion.calcula(e.nombre)) v = buscarVariable(e.nombre);
            }
            // A variable that is itself a literal, field, page number or similar is resolved as
            // that expression. Operations, functions and variable-to-variable chains go through
            // compilar and its depth check.
            if (v && v->tipo != T::Operacion && v->tipo != T::Funcion && v->tipo != T::Variable)
                return resolver(*v, donde);
            break;
        }
        default:
            break;
        }
    }
    // A result that is neither per-row nor dynamic is formatted once here and kept as text.
    const Nodo n = compilar(e, donde, 0);
    if (!n.porFila && !n.dinamico)
        return {Parte{Parte::Tipo::Constante, mostrar(n.valor, formato, donde), 0}};
    // Nodes live in nodos_ through unique_ptr, so the pointer captured by the reader and by
    // Dinamica stays valid as nodos_ grows.
    nodos_.push_back(std::make_unique<Nodo>(n));
    const Nodo* nodo = nodos_.back().get();
    // A per-row but page-independent value becomes a precomputed text column. Its key "E:" plus
    // the node count is unique to each node, so it is never shared.
    if (!n.dinamico) {
        // Copied because donde belongs to the caller; the lambda runs later, inside preparar.
        const Donde aqui = donde;
        const int i =
            columnaValor(QStringLiteral("E:%1").arg(nodos_.size()), [this, nodo, formato, aqui](int fila) {
                return mostrar(evaluar(*nodo, fila, nullptr, aqui), formato, aqui);
            });
        return {Parte{Parte::Tipo::Valor, {}, i}};
    }
    // A value that depends on the page is evaluated by texto() each time it is printed.
    auto d = std::make_unique<Dinamica>();
    d->nodo = nodo;
    d->formato = formato;
    d->donde = donde;
    dinamicas_.push_back(std::move(d));
    return {Parte{Parte::Tipo::Dinamica, {}, int(dinamicas_.size() - 1)}};
}

// Produces one DatosBanda per section, pushed to bandas_ in page order and then section order.
void Reporte::leerFilasDeBandas() {
    for (const PaginaPlantilla& p : plantilla_.paginas)
        for (const Seccion& s : p.secciones) {
            const Banda& b = p.bandas[size_t(s.datos)];
            DatosBanda d;
            d.banda = &b;
            // A band without a data set prints b.filas times, each on the current row: RowCount 3
            // with filaInicial_ 5 gives rows {5, 5, 5}. A band with a data set visits rows 0 to
            // filas_ - 1.
            const int n = b.conjunto.isEmpty() ? b.filas : filas_;
            Donde donde;
            donde.objeto = QStringLiteral("el filtro de %1").arg(b.nombre);
            donde.banda = &b;
            donde.pagina = &p;
            std::optional<Nodo> filtro;
            if (b.filtro) {
                // Compiled with the data band as its place, so totals fail inside
                // compilarAgregado; page and line references are rejected just below.
                filtro = compilar(*b.filtro, donde, 0);
                if (filtro->dinamico)
                    throw ErrorPlantilla(
                        plantilla_.archivo,
                        QStringLiteral("en %1: un filtro no puede leer la página ni la línea")
                            .arg(donde.objeto));
            }
            for (int r = 0; r < n; ++r) {
                const int fila = b.conjunto.isEmpty() ? filaInicial_ : r;
                if (filtro) {
                    const Valor v = evaluar(*filtro, fila, nullptr, donde);
                    // The filter must give a truth value. Otherwise preparation stops, naming the
                    // 1-based row r + 1.
                    const std::optional<bool> pasa = v.comoLogico();
                    if (!pasa)
                        throw ErrorPlantilla(
                            plantilla_.archivo,
                            QStringLiteral("en %1: \"%2\" no es verdadero ni falso (fila %3)")
                                .arg(donde.objeto, v.comoTexto())
                                .arg(r + 1));
                    if (!*pasa) continue;
                }
                d.filas.push_back(fila);
            }
            // Each group adds one text key per kept row, in the order of s.grupos, so
            // d.claves[level][i] belongs to d.filas[i].
            for (int g : s.grupos) {
                const Banda& grupo = p.bandas[size_t(g)];
                Donde dg;
                dg.objeto = QStringLiteral("la condición de %1").arg(grupo.nombre);
                dg.banda = &b; // read per row of the data band: no totals, no page
                dg.pagina = &p;
                const Nodo condicion = compilar(*grupo.condicion, dg, 0);
                if (condicion.dinamico)
                    throw ErrorPlantilla(
                        plantilla_.archivo,
                        QStringLiteral("en %1: una condición de grupo no puede leer la página ni la "
                                       "línea")
                            .arg(dg.objeto));
                std::vector<QString> claves;
                claves.reserve(d.filas.size());
                for (int fila : d.filas)
                    claves.push_back(evaluar(condicion, fila, nullptr, dg).comoTexto());
                d.claves.push_back(std::move(claves));
            }
            bandas_.push_back(std::move(d));
        }
}

// The order matters. First clear, then check data set names, count and read the rows, compute
// module values, then build band rows and totals' inputs, then resolve texts, and finally fill
// valores_.
void Reporte::preparar() {
    // One part list per text id. Ids run from 0 to textos - 1; olvidarPreparado does not clear
    // partes_.
    partes_.assign(size_t(plantilla_.textos), {});
    olvidarPreparado();

    // Every data band that names a data set must name the bound one, and this is checked before
    // any row is read.
    for (const PaginaPlantilla& p : plantilla_.paginas)
        for (const Banda& b : p.bandas)
            if (b.tipo == Banda::Tipo::Datos && !b.conjunto.isEmpty() && !esEnlace(b.conjunto))
                throw ErrorPlantilla(
                    plantilla_.archivo,
                    QStringLiteral("la banda %1 toma sus filas de \"%2\", pero el reporte solo "
                                   "tiene \"%3\"")
                        .arg(b.nombre, b.conjunto, nombreEnlace_));

    // With rows given directly, the first row is the current one, or -1 when there are none.
    if (filasPropias_ && !plantilla_.vacia()) {
        filas_ = int(filasPropias_->filas.size());
        filaInicial_ = filas_ > 0 ? 0 : -1;
    }
    // Every row, read once; the grid over the same data set sees them arrive.
    if (conjunto_ && conjunto_->activo() && !plantilla_.vacia()) {
        // Reads in chunks of 1000 until a read yields nothing, so every row is loaded before
        // anything is laid out.
        while (conjunto_->leerMas(1000) > 0) {
        }
        filas_ = conjunto_->filasLeidas();
        const int actual = conjunto_->filaActual();
        // The data set's current row is kept when it lies among the rows read. Otherwise row 0 is
        // used, or -1 when there are no rows: a current row 7 with 5 rows read gives 0.
        filaInicial_ = actual >= 0 && actual < filas_ ? actual : (filas_ > 0 ? 0 : -1);
    }
    // The values the module computes per row, in row order, when anything may read them.
    if (calculo_ && conjunto_ && !nombresCalculados_.isEmpty() && filas_ > 0) {
        // One list is reused across rows and copied after each call, so a value calculo_ does not
        // set keeps the previous row's value.
        calculados_.reserve(size_t(filas_));
        QStringList valores(nombresCalculados_.size(), QString());
        for (int f = 0; f < filas_; ++f) {
            calculo_(*conjunto_, f, valores);
            calculados_.push_back(valores);
        }
    }

    // Band rows and group keys must exist before texts are resolved, because totals read them.
    leerFilasDeBandas();

    for (const PaginaPlantilla& p : plantilla_.paginas)
        for (const Banda& b : p.bandas)
            for (const ObjetoTexto& t : b.textos) {
                std::vector<Parte>& destino = partes_[size_t(t.id)];
                Donde donde;
                donde.objeto = t.nombre;
                donde.banda = &b;
                donde.pagina = &p;
                donde.formato = t.formato;
                for (const Expresion& e : t.partes)
                    for (Parte& parte : resolver(e, donde)) {
                        // Adjacent constants are merged, so a text made only of literals ends as
                        // one part, which texto() returns directly.
                        if (parte.tipo == Parte::Tipo::Constante && !destino.empty() &&
                            destino.back().tipo == Parte::Tipo::Constante)
                            destino.back().texto += parte.texto;
                        else
                            destino.push_back(std::move(parte));
                    }
            }
    // Computed values no text reads are not kept.
    if (!usaCalculados_) calculados_.clear();

    // valores_ is row-major, filas_ rows by n columns, and each reader runs once per row. With 3
    // columns, row 2 and column 1 are at index 7.
    const qsizetype n = clavesValores_.size();
    valores_.resize(size_t(filas_) * size_t(n));
    for (qsizetype c = 0; c < n; ++c)
        for (int f = 0; f < filas_; ++f)
            valores_[size_t(f) * size_t(n) + size_t(c)] = lectores_[size_t(c)](f);
}

QString Reporte::texto(const ObjetoTexto& objeto, const Contexto& contexto) const {
    // An id with no parts, for example one from another template, yields empty text.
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
            // Value parts print nothing outside the rows, for example in a page header printed
            // with row -1.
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
        case Parte::Tipo::LineaTotal:
            r += QString::number(contexto.lineaTotal);
            break;
        case Parte::Tipo::Dinamica: {
            const Dinamica& d = *dinamicas_[size_t(p.indice)];
            // Dynamic parts are re-evaluated on every call, using this page's context.
            r += mostrar(evaluar(*d.nodo, contexto.fila, &contexto, d.donde), d.formato, d.donde);
            break;
        }
        }
    }
    return r;
}

// Adds a line listing the script-computed variables that neither a module variable nor a computed
// name supplies.
QStringList Reporte::omitidos() const {
    QStringList r = plantilla_.omitidos;
    if (!plantilla_.guion.vacio) {
        QStringList sinDar;
        for (const QString& v : plantilla_.guion.variables)
            if (!variableDelModulo(v) && !nombresCalculados_.contains(v, Qt::CaseInsensitive)) sinDar << v;
        if (!sinDar.isEmpty())
            r << QStringLiteral("el guion de la plantilla (ScriptText) no se ejecuta; calcula %1")
                     .arg(sinDar.join(QStringLiteral(", ")));
    }
    return r;
}

// The module's variables shadow the template's variables of the same name.
const Expresion* Reporte::buscarVariable(const QString& nombre) const {
    for (const auto& [n, e] : variables_)
        if (mismoNombre(n, nombre)) return &e;
    for (const auto& [n, e] : plantilla_.variables)
        if (mismoNombre(n, nombre)) return &e;
    return nullptr;
}

// A column shown as it is: its text kept once per row.
int Reporte::columnaCampoTexto(const QString& nombre, int columna) {
    // Keyed by the uppercased name, so the column is shared whatever case a text writes the name
    // in.
    return columnaValor(QStringLiteral("C:") + nombre.toUpper(),
                        [this, columna](int fila) { return textoValor(valorCampo(fila, columna)); });
}

int Reporte::indiceCampo(const QString& columna) const {
    // A bound data set decides column indices. Own rows are searched from the last column back, so
    // with duplicate names the last one wins, and -1 means none.
    if (conjunto_) return conjunto_->indiceColumna(columna);
    if (!filasPropias_) return -1;
    qsizetype i = filasPropias_->columnas.size() - 1;
    while (i >= 0 && !mismoNombre(filasPropias_->columnas[i], columna))
        --i;
    return int(i);
}

// A row out of range gives an invalid QVariant, which textoValor prints as empty text.
QVariant Reporte::valorCampo(int fila, int columna) const {
    if (conjunto_) return conjunto_->valorEn(fila, columna);
    if (!filasPropias_ || fila < 0 || size_t(fila) >= filasPropias_->filas.size()) return {};
    return filasPropias_->filas[size_t(fila)].value(columna);
}
