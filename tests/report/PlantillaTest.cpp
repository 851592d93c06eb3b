// Reading templates: the expression forms, the three shipped templates, and
// every way a template can be unusable, each named in a clear message.
#include "report/ErrorPlantilla.h"
#include "report/Expresion.h"
#include "report/Reporte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using T = Expresion::Tipo;

// A minimal template: one page, 210 × 297 mm with 10 mm margins, around the given band XML. Each
// error case puts in one fault only. Some cases replace the opening root tag to add attributes or
// variables.
QByteArray plantillaCon(const QByteArray& banda) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\" "
           "PaperWidth=\"210\" "
           "PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" +
           banda + "</TfrxReportPage></TfrxReport>";
}

// Returns the first band of the given type on the first page, or nullptr when there is none.
const Banda* banda(const Plantilla& p, Banda::Tipo tipo) {
    for (const Banda& b : p.paginas.at(0).bandas)
        if (b.tipo == tipo) return &b;
    return nullptr;
}
} // namespace

TEST(Expresiones, FormasAdmitidas) {
    const struct {
        const char* fuente;
        T tipo;
        const char* conjunto;
        const char* nombre;
        const char* texto; // the literal's value
    } casos[] = {
        {"'O''Brien'", T::Literal, "", "", "O'Brien"},
        {"''", T::Literal, "", "", ""},
        {"'['']'", T::Literal, "", "", "[']"},
        {"12.50", T::Numero, "", "", "12.50"},
        {"SQL Mestre.\"PLACA\"", T::Campo, "SQL Mestre", "PLACA", nullptr},
        {"<Fecha Inicial>", T::Variable, "", "Fecha Inicial", nullptr},
        {"LineThrough#", T::LineaTotal, "", "", nullptr},
        {"True", T::Logico, "", "", "True"},
        {"dbReporte.\"LLAVE\"", T::Campo, "dbReporte", "LLAVE", nullptr},
        {" <dbReporte.\"MONTO\"> ", T::Campo, "dbReporte", "MONTO", nullptr},
        {"FechaInicial", T::Variable, "", "FechaInicial", nullptr},
        {"Fecha Inicial", T::Variable, "", "Fecha Inicial", nullptr},
        {"<Red_Ixo_Entidad>", T::Variable, "", "Red_Ixo_Entidad", nullptr},
        {"Date", T::Fecha, "", "", nullptr},
        {"TIME", T::Hora, "", "", nullptr},
        {"Page#", T::Pagina, "", "", nullptr},
        {"<Page#>", T::Pagina, "", "", nullptr},
        {"TotalPages#", T::TotalPaginas, "", "", nullptr},
        {"Line#", T::Linea, "", "", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fuente);
        QString error;
        // On failure leerExpresion returns an empty result and fills error. ASSERT keeps the
        // checks below from reading a missing expression.
        const auto e = leerExpresion(QString::fromUtf8(c.fuente), error);
        ASSERT_TRUE(e) << error.toStdString();
        EXPECT_EQ(e->tipo, c.tipo);
        EXPECT_EQ(e->conjunto, QString::fromUtf8(c.conjunto));
        EXPECT_EQ(e->nombre, QString::fromUtf8(c.nombre));
        // nullptr means the literal text is not checked for that form.
        if (c.texto) {
            EXPECT_EQ(e->texto, QString::fromUtf8(c.texto));
        }
    }
}

TEST(Expresiones, FormasRechazadasConSuRazon) {
    // Among the rejected forms are a lone quote inside a literal, blank input, an empty field
    // name, exponent notation, a number followed by a word, unknown calls, IIF with two arguments,
    // unbalanced parentheses, a missing closing '>' and a dangling operator. Each one must also
    // give a reason.
    for (const char* fuente : {"'O'Brien'", "", "  ", "dbReporte.\"\"", "1e5", "9 vidas", "Hola(1)",
                               "IIF(1, 2)", "(1 + 2", "1 +", "<dbReporte.\"X\"", "SUM()", "a and"}) {
        SCOPED_TRACE(fuente);
        QString error;
        EXPECT_FALSE(leerExpresion(QString::fromUtf8(fuente), error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A text handed as a variable comes back exactly, quotes and brackets included.
TEST(Expresiones, UnTextoVaYVuelveIntacto) {
    // expresionTexto wraps a value in quotes and doubles the quotes inside, so "'" becomes "''''".
    // leerExpresion reads that back as a literal equal to the input.
    for (const char* valor : {"", "'", "''", "Abastecedor D'Angelo", "O'Brien's 'Shop'", "[Page#]", "a]b"}) {
        SCOPED_TRACE(valor);
        const QString v = QString::fromUtf8(valor);
        QString error;
        const auto e = leerExpresion(expresionTexto(v), error);
        ASSERT_TRUE(e) << error.toStdString();
        EXPECT_EQ(e->tipo, T::Literal);
        EXPECT_EQ(e->texto, v);
    }
    EXPECT_EQ(expresionTexto(QStringLiteral("D'Angelo")), QStringLiteral("'D''Angelo'"));
}

TEST(Expresiones, TextoEnPartes) {
    QString error;
    // leerTexto splits plain text at the given delimiters into literal parts and expression parts.
    auto p = leerTexto(u"Page [Page#] de [TotalPages#]", u'[', u']', error);
    ASSERT_TRUE(p);
    // "Page ", Page#, " de ", TotalPages#: two literals around each expression.
    ASSERT_EQ(p->size(), 4u);
    EXPECT_EQ((*p)[0], Expresion::literal(QStringLiteral("Page ")));
    EXPECT_EQ((*p)[1].tipo, T::Pagina);
    EXPECT_EQ((*p)[2], Expresion::literal(QStringLiteral(" de ")));
    EXPECT_EQ((*p)[3].tipo, T::TotalPaginas);

    // A delimiter inside quotes does not close the expression; a literal
    // expression joins the text around it.
    p = leerTexto(u"a[' ] ']b", u'[', u']', error);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 1u);
    // "a", the literal " ] " and "b" merge into one part.
    EXPECT_EQ((*p)[0].texto, QStringLiteral("a ] b"));

    // An opening delimiter with no closing one fails, and the reason says what is missing.
    EXPECT_FALSE(leerTexto(u"Total [Page#", u'[', u']', error));
    EXPECT_TRUE(error.contains(QLatin1String("falta")));
}

TEST(Plantillas, LasTresQueSeEntregan) {
    // The folder is joined to each name with no separator, so REDIXO_REPORTES_DIR must end with
    // one.
    const QString carpeta = QStringLiteral(REDIXO_REPORTES_DIR);
    for (const char* nombre :
         {"Red_Ixo_ServPublicos.fr3", "Red_Ixo_OperRealizadas.fr3", "Red_Ixo_Factura_Grafica.fr3"}) {
        SCOPED_TRACE(nombre);
        Reporte r;
        ASSERT_TRUE(r.cargarDesdeArchivo(carpeta + QLatin1String(nombre)));
        const Plantilla& p = r.plantilla();
        ASSERT_EQ(p.paginas.size(), 1u);
        // All three shipped templates use 215.9 × 279.4 mm paper with 10 mm margins.
        EXPECT_EQ(p.paginas[0].papel, QSizeF(215.9, 279.4));
        EXPECT_EQ(p.paginas[0].margenes, QMarginsF(10, 10, 10, 10));
        // Each has a page footer whose last text is the right-aligned page count.
        const Banda* pie = banda(p, Banda::Tipo::PiePagina);
        ASSERT_TRUE(pie);
        ASSERT_GE(pie->textos.size(), 2u);
        ASSERT_EQ(pie->textos.back().partes.size(), 4u); // "Página ", the number, " de ", the count
        EXPECT_EQ(pie->textos.back().partes[0].texto, QStringLiteral("Página "));
        EXPECT_EQ(pie->textos.back().alineacion & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    Reporte r;
    // The band order of the services template: title, page header, data, summary, footer.
    ASSERT_TRUE(r.cargarDesdeArchivo(carpeta + QStringLiteral("Red_Ixo_ServPublicos.fr3")));
    const Plantilla& p = r.plantilla();
    std::vector<Banda::Tipo> tipos;
    for (const Banda& b : p.paginas[0].bandas)
        tipos.push_back(b.tipo);
    EXPECT_EQ(tipos,
              (std::vector<Banda::Tipo>{Banda::Tipo::TituloReporte, Banda::Tipo::EncabezadoPagina,
                                        Banda::Tipo::Datos, Banda::Tipo::Resumen, Banda::Tipo::PiePagina}));
    // The data band takes its rows from the data set named dbReporte.
    EXPECT_EQ(banda(p, Banda::Tipo::Datos)->conjunto, QStringLiteral("dbReporte"));
    QStringList titulos;
    for (const ObjetoTexto& t : banda(p, Banda::Tipo::EncabezadoPagina)->textos)
        titulos << t.partes.at(0).texto;
    EXPECT_EQ(titulos, (QStringList{"Servicio", "Consecutivo", "Tipo de Llave", "Llave", "Resultado", "Monto",
                                    "Periodo", "Nombre", "Tipo Transacción"}));
    const ObjetoTexto& titulo = banda(p, Banda::Tipo::TituloReporte)->textos.at(0);
    EXPECT_EQ(titulo.alineacion & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(titulo.fuente.negrita);
    // The script is carried for the designer, not run here: what it computes
    // the module gives, so nothing is left out.
    EXPECT_FALSE(p.guion.vacio);
    // calcula answers whether the script computes a name. The module must supply each of these.
    for (const char* v : {"servicio", "tipoLlave", "periodo", "tipoTransaccion"})
        EXPECT_TRUE(p.guion.calcula(QLatin1String(v))) << v;

    // Loading into the same Reporte replaces the services template with the invoice one.
    ASSERT_TRUE(r.cargarDesdeArchivo(carpeta + QStringLiteral("Red_Ixo_Factura_Grafica.fr3")));
    QStringList declaradas;
    for (const auto& v : r.plantilla().variables)
        declaradas << v.first;
    for (const char* v : {"Telefonica", "Monto", "Red_Ixo_Usuario", "Red_Ixo_Entidad", "Fecha", "Hora",
                          "Usuario_Logueado", "Comprobante", "Telefono", "vSignoMoneda"})
        EXPECT_TRUE(declaradas.contains(QLatin1String(v))) << v;
}

TEST(Plantillas, LaEscritaAManoConLoQueAdmite) {
    Reporte r;
    ASSERT_TRUE(r.cargarDesdeArchivo(QStringLiteral(REDIXO_FIXTURES_DIR "/report/Lista.fr3")));
    const Plantilla& p = r.plantilla();
    ASSERT_EQ(p.paginas.size(), 1u);
    // Width before height, so this hand-written template is landscape A4.
    EXPECT_EQ(p.paginas[0].papel, QSizeF(297, 210));
    EXPECT_EQ(p.paginas[0].margenes, QMarginsF(15, 12.5, 15, 12.5));
    const Banda* titulo = banda(p, Banda::Tipo::TituloReporte);
    ASSERT_TRUE(titulo);
    EXPECT_EQ(titulo->textos.at(0).fuente.pixeles, 19); // 14 points at 96 dpi
    EXPECT_TRUE(titulo->textos.at(0).fuente.negrita);
    const Banda* encabezado = banda(p, Banda::Tipo::EncabezadoDatos);
    ASSERT_TRUE(encabezado);
    EXPECT_TRUE(encabezado->repetirEnPagina);
    // marco is a set of bits. Here two of them are combined.
    EXPECT_EQ(encabezado->textos.at(0).marco, 4 | 8);
    // A data band with a fixed count of 60 rows and no data set: the rows the layout tests page
    // through.
    EXPECT_EQ(banda(p, Banda::Tipo::Datos)->filas, 60);
    EXPECT_EQ(banda(p, Banda::Tipo::PiePagina)->lineas.size(), 1u);
    EXPECT_EQ(banda(p, Banda::Tipo::Resumen)->textos.at(0).partes.at(0).texto,
              QStringLiteral("Resumen [sin expresiones]"));
    // The picture is listed as omitted, not rejected.
    EXPECT_TRUE(p.omitidos.join('\n').contains(QLatin1String("Logo (TfrxPictureView)")));
}

TEST(Plantillas, InutilizablesDicenArchivoYRazon) {
    // Each case is a template that cannot be used. cargarDesdeTexto must throw ErrorPlantilla with
    // the given path and a reason that contains the expected fragment.
    const struct {
        const char* caso;
        QByteArray xml;
        const char* razon;
    } casos[] = {
        {"vacío", "", "XML"},
        {"no es XML", "esto no es una plantilla", "XML bien formado"},
        {"sin cerrar", "<TfrxReport><TfrxReportPage>", "XML bien formado"},
        {"entidad externa",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<TfrxReport>&x;</TfrxReport>",
         "DOCTYPE"},
        {"otro documento", "<Informe/>", "no es una plantilla de reporte"},
        {"grupo sin datos",
         plantillaCon("<TfrxGroupHeader Name=\"GroupHeader1\" Height=\"20\" Condition=\"1\"/>"),
         "GroupHeader1 no está junto a una banda de datos"},
        {"grupo sin condición",
         plantillaCon("<TfrxGroupHeader Name=\"GroupHeader1\" Height=\"20\"/><TfrxMasterData Name=\"M\" "
                      "Height=\"20\" Top=\"50\"/>"),
         "GroupHeader1 no tiene condición"},
        {"columnas", plantillaCon("<TfrxMasterData Name=\"M\" Height=\"20\" Columns=\"2\"/>"), "2 columnas"},
        {"papel de un kilómetro",
         "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"1000000\"/></TfrxReport>",
         "1500"},
        {"formato",
         plantillaCon("<TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"Memo4\" "
                      "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2e\" Text=\"[1]\"/>"
                      "</TfrxReportTitle>"),
         "el formato de Memo4"},
        {"guion que escribe un texto",
         plantillaCon(
             "<TfrxReportSummary Name=\"S\" Height=\"20\"><TfrxMemoView Name=\"total\" Text=\"0.00\"/>"
             "</TfrxReportSummary>")
             .replace("<TfrxReport>",
                      "<TfrxReport ScriptText.Text=\"var t: Extended;&#13;&#10;procedure "
                      "Footer1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  "
                      "total.Text := FormatFloat('#,##0.00', t);&#13;&#10;end;&#13;&#10;begin "
                      "end.\">"),
         "escribe el texto de total"},
        {"datos de detalle", plantillaCon("<TfrxDetailData Name=\"DetailData1\" Height=\"20\"/>"),
         "TfrxDetailData"},
        {"número",
         plantillaCon("<TfrxMasterData Name=\"M\" Height=\"20\"><TfrxMemoView Name=\"Memo7\" "
                      "Left=\"abc\"/></TfrxMasterData>"),
         "Memo7 tiene Left=\"abc\""},
        {"expresión",
         plantillaCon("<TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"Memo3\" "
                      "Text=\"[Formatear('0.00', 1)]\"/></TfrxReportTitle>"),
         "en Memo3: la expresión"},
        {"corchete abierto",
         plantillaCon("<TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"M\" "
                      "Text=\"Total [Page#\"/></TfrxReportTitle>"),
         "falta"},
        {"variable", "<TfrxReport><Variables><item Name=\"V\" Value=\"1 + \"/></Variables></TfrxReport>",
         "la variable V"},
        {"márgenes",
         "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"100\" PaperHeight=\"100\" "
         "LeftMargin=\"60\" RightMargin=\"60\"/></TfrxReport>",
         "márgenes"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Reporte r;
        try {
            // The path is used only in the error. No file is read.
            r.cargarDesdeTexto(c.xml, QStringLiteral("/tienda/reportes/Red_Ixo_ServPublicos.fr3"));
            ADD_FAILURE() << "loaded";
        } catch (const ErrorPlantilla& e) {
            EXPECT_EQ(e.archivo(), QStringLiteral("/tienda/reportes/Red_Ixo_ServPublicos.fr3"));
            EXPECT_TRUE(e.texto().contains(QLatin1String("/tienda/reportes/Red_Ixo_ServPublicos.fr3")))
                << e.texto().toStdString();
            EXPECT_TRUE(e.razon().contains(QString::fromUtf8(c.razon))) << e.razon().toStdString();
        }
        // A failed load leaves the report empty, with nothing half-read kept.
        EXPECT_TRUE(r.vacio());
    }
}

TEST(Plantillas, LoDesconocidoSeOmiteSinFallar) {
    Reporte r;
    r.cargarDesdeTexto(
        plantillaCon("<TfrxReportTitle Name=\"T\" Height=\"40\">"
                     "<TfrxPictureView Name=\"Logo\"/><TfrxShapeView Name=\"Caja\"/>"
                     "<TfrxMemoView Name=\"Girado\" Rotation=\"90\" Text=\"x\"/>"
                     "<TfrxMemoView Name=\"Oculto\" Visible=\"False\" Text=\"[X.&#34;Y&#34;]\"/>"
                     "<TfrxMemoView Name=\"M\" Text=\"Hola\"/></TfrxReportTitle>"
                     "<TfrxMemoView Name=\"Suelto\" Text=\"fuera de banda\"/>"),
        QStringLiteral("x.fr3"));
    const Plantilla& p = r.plantilla();
    // Of the four memo views, two are kept. The rotated one and the one outside any band go to the
    // omitted list with the picture and the shape.
    EXPECT_EQ(p.textos, 2);
    const QString omitidos = r.omitidos().join('\n');
    for (const char* o : {"Logo (TfrxPictureView): no tiene imagen", "Caja (TfrxShapeView)",
                          "Suelto (TfrxMemoView)", "Girado: el texto girado"})
        EXPECT_TRUE(omitidos.contains(QLatin1String(o))) << o;
    // Preparing works with the omitted objects gone.
    EXPECT_NO_THROW(r.preparar());
}

// Older designers declared UTF-8 and wrote the shop's single-byte text.
TEST(Plantillas, TextoDeUnBytePorLetra) {
    // The string is split after \xE9 because a hex escape takes every hex digit that follows, and
    // the next letter, f, is one.
    QByteArray xml = plantillaCon("<TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"M\" "
                                  "Text=\"Tel\xE9"
                                  "fono\"/></TfrxReportTitle>");
    Reporte r;
    r.cargarDesdeTexto(xml, QStringLiteral("x.fr3"));
    EXPECT_EQ(banda(r.plantilla(), Banda::Tipo::TituloReporte)->textos.at(0).partes.at(0).texto,
              QStringLiteral("Teléfono"));
}

TEST(Plantillas, ArchivoQueFaltaEsReporteVacio) {
    Reporte r;
    // Something is loaded first, so the clearing by the failed load below can be seen.
    r.cargarDesdeTexto(plantillaCon(""), QStringLiteral("anterior.fr3"));
    EXPECT_FALSE(r.vacio());
    // A missing file returns false without throwing and clears the report.
    EXPECT_FALSE(r.cargarDesdeArchivo(QStringLiteral("/no/existe/Red_Ixo_ServPublicos.fr3")));
    EXPECT_TRUE(r.vacio()); // loading clears what was there
    EXPECT_NO_THROW(r.preparar());

    QTemporaryDir dir;
    // An existing path that cannot be read as a file throws, unlike a missing one.
    EXPECT_THROW(r.cargarDesdeArchivo(dir.path()), ErrorPlantilla); // a folder is not a template
}

TEST(Plantillas, VariablesDelModuloYDeLaPlantilla) {
    Reporte r;
    // Declarada is a template literal, and Declarada2 refers to Declarada. Nueva comes only from
    // the module, and Date and Time from the fixed moment.
    r.cargarDesdeTexto(
        plantillaCon("<TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"M\" "
                     "Text=\"[Declarada]|[Nueva]|[Declarada2]|[Date] [Time]\"/></TfrxReportTitle>")
            .replace("<TfrxReportPage", "<Variables><item Name=\" Cat\"/><item Name=\"Declarada\" "
                                        "Value=\"'de la plantilla'\"/><item Name=\"Declarada2\" "
                                        "Value=\"Declarada\"/></Variables><TfrxReportPage"),
        QStringLiteral("x.fr3"));
    // setVariable takes expression text, so the value is quoted with expresionTexto as
    // 'D''Angelo'.
    r.setVariable(QStringLiteral("Nueva"), expresionTexto(QStringLiteral("D'Angelo")));
    // A fixed moment makes [Date] [Time] read "12/12/2026 10:30:05".
    r.setMomento(QDateTime(QDate(2026, 12, 12), QTime(10, 30, 5)));
    r.preparar();
    const ObjetoTexto& t = banda(r.plantilla(), Banda::Tipo::TituloReporte)->textos.at(0);
    // Declarada2 resolves through Declarada to the same text. The empty argument means no data
    // row.
    EXPECT_EQ(r.texto(t, {}), QStringLiteral("de la plantilla|D'Angelo|de la plantilla|12/12/2026 10:30:05"));
    // Only names set by the module are listed, not those the template declares.
    EXPECT_EQ(r.variablesFijadas(), QStringList{QStringLiteral("Nueva")});

    // The module's value wins over the template's; a name nobody defines is an error.
    r.setVariable(QStringLiteral("declarada"), QStringLiteral("'del módulo'"));
    r.preparar();
    EXPECT_TRUE(r.texto(t, {}).startsWith(QStringLiteral("del módulo|"))) << r.texto(t, {}).toStdString();

    Reporte otro;
    otro.cargarDesdeTexto(
        plantillaCon("<TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"Memo9\" "
                     "Text=\"[Nadie]\"/></TfrxReportTitle>"),
        QStringLiteral("y.fr3"));
    try {
        // The undefined name is found at preparar, not at load. The error names the file, the memo
        // and the variable.
        otro.preparar();
        ADD_FAILURE() << "prepared";
    } catch (const ErrorPlantilla& e) {
        EXPECT_TRUE(e.texto().contains(QLatin1String("y.fr3")));
        EXPECT_TRUE(e.razon().contains(QLatin1String("Memo9"))) << e.razon().toStdString();
        EXPECT_TRUE(e.razon().contains(QLatin1String("Nadie")));
    }
}
