// Display formats and the functions of expressions, case by case, as the
// designer's templates write them; [Line#] and the other band values where
// a footer prints them; what a preview tells about skipped objects.
#include "ApoyoReporte.h"
#include "MaquetaReporte.h"
#include "VistaPreviaReporte.h"
#include "report/ErrorPlantilla.h"
#include "report/Formato.h"
#include "report/Reporte.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Returns the formatted text, or "ERROR: " followed by the reason. This lets each case compare one
// string whether it succeeds or fails.
QString formato(FormatoVisual::Clase clase, const char* cadena, const Valor& v) {
    FormatoVisual f;
    f.clase = clase;
    f.cadena = QString::fromUtf8(cadena);
    QString error;
    auto r = aplicarFormato(f, v, error);
    return r ? *r : QStringLiteral("ERROR: ") + error;
}

// One displayed unit is 10000 units: 115000000 shows as 11,500.00, and 50 is 0.005, which rounds
// to 0.01.
Valor unidades(qint64 u, bool dinero = false) {
    return Valor::deUnidades(u, dinero);
}

// A title band with one text; the text it shows once prepared.
QString evaluar(const QString& texto) {
    Reporte r;
    r.cargarDesdeTexto("<TfrxReport><Variables><item Name=\"Cliente\" Value=\"'O''Brien'\"/></Variables>"
                       "<TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView "
                       "Name=\"M\" Text=\"" +
                           texto.toHtmlEscaped().toUtf8() +
                           "\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>",
                       QStringLiteral("x.fr3"));
    // Now, Date and Time all read this fixed moment, a Saturday at 09:05:07.
    r.setMomento(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
    r.preparar();
    // An empty context is enough because a title band has no current row.
    return r.texto(r.plantilla().paginas[0].bandas[0].textos[0], {});
}
} // namespace

TEST(Formatos, Numeros) {
    using C = FormatoVisual::Clase;
    const struct {
        const char* cadena;
        Valor valor;
        const char* esperado;
    } casos[] = {
        {"%2.2n", unidades(115000000), "11,500.00"},
        {"%2.2n", Valor::deTexto(QStringLiteral("28750.25")), "28,750.25"},
        {"%2.2n", Valor::deTexto(QStringLiteral("1500.50")), "1,500.50"},
        {"%2.2n", Valor::deTexto(QStringLiteral("N/A")), "N/A"}, // not a number: as it is
        {"%2.2n", Valor::nulo(), ""},
        {"%2.2f", unidades(-12345678), "-1234.57"},
        {"%.0n", unidades(12345000), "1,235"},
        {"%d", unidades(90000), "9"},
        {"%m", unidades(10000000), "¢1,000.00"},
        {"%10.2f", unidades(15000), "      1.50"},
        {"Total: %2.2n", unidades(10000), "Total: 1.00"},
        {"#,##0.00", unidades(10000000), "1,000.00"},
        {"#,##0.00", unidades(-8000000), "-800.00"},
        {"#,##0.00", unidades(49), "0.00"},
        {"#,##0.00", unidades(50), "0.01"},
        {"0.00", unidades(123456789), "12345.68"},
        {"#,##0.##", unidades(15000), "1.5"},
        {"#,##0.00;(#,##0.00)", unidades(-8000000), "(800.00)"},
        {"#,##0.00;(#,##0.00);'cero'", unidades(0), "cero"},
        {"'¢ '#,##0.00", unidades(12345678), "¢ 1,234.57"},
        {"#,##0.00 \"colones\"", unidades(20000), "2.00 colones"},
        {"#", unidades(0), ""},
        {"000", unidades(70000), "007"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cadena);
        EXPECT_EQ(formato(C::Numero, c.cadena, c.valor), QString::fromUtf8(c.esperado));
    }
    // What cannot be shown so is an error with the reason.
    EXPECT_TRUE(formato(C::Numero, "%d", unidades(125000)).startsWith(QLatin1String("ERROR: ")));
    QString error;
    FormatoVisual e;
    e.clase = C::Numero;
    // validarFormato rejects each of these before any value is formatted.
    for (const char* malo : {"%2.2e", "0.00E+00", "%s %s", "%1:d", "#,##0.00;;;x"}) {
        e.cadena = QString::fromUtf8(malo);
        EXPECT_FALSE(validarFormato(e, error)) << malo;
    }
    // HideZeros; the designer's own separators.
    FormatoVisual f;
    f.clase = C::Numero;
    f.cadena = QStringLiteral("#,##0.00");
    // With HideZeros, a zero value gives an empty string even though the format would show 0.00.
    f.ocultarCeros = true;
    EXPECT_EQ(aplicarFormato(f, unidades(0), error), QString());
    f.separadorDecimal = QLatin1Char(',');
    f.separadorMiles = QLatin1Char('.');
    EXPECT_EQ(aplicarFormato(f, unidades(12345678), error), QStringLiteral("1.234,57"));
}

TEST(Formatos, FechasYLogicos) {
    using C = FormatoVisual::Clase;
    const Valor m = Valor::deMomento(QDateTime(QDate(2026, 12, 5), QTime(14, 7, 9, 45)));
    const struct {
        C clase;
        const char* cadena;
        Valor valor;
        const char* esperado;
    } casos[] = {
        {C::FechaHora, "dd/mm/yyyy", m, "05/12/2026"},
        {C::FechaHora, "d/m/yy", m, "5/12/26"},
        {C::FechaHora, "dd/mm/yyyy hh:nn:ss", m, "05/12/2026 14:07:09"},
        {C::FechaHora, "hh:mm", m, "14:07"}, // minutes after an hour
        {C::FechaHora, "dddd d 'de' mmmm", m, "sábado 5 de diciembre"},
        {C::FechaHora, "ddd dd-mmm-yyyy", m, "sáb 05-dic-2026"},
        {C::FechaHora, "h:nn am/pm", m, "2:07 p. m."},
        {C::FechaHora, "ddddd", m, "05/12/2026"},
        {C::FechaHora, "tt.zzz", m, "14:07:09.045"},
        {C::FechaHora, "dd/mm/yyyy", Valor::deTexto(QStringLiteral("12/12/2026")), "12/12/2026"},
        {C::FechaHora, "yyyy", Valor::deTexto(QStringLiteral("no es fecha")), "no es fecha"},
        {C::Logico, "No,Sí", Valor::deLogico(true), "Sí"},
        {C::Logico, "No,Sí", Valor::deLogico(false), "No"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cadena);
        EXPECT_EQ(formato(c.clase, c.cadena, c.valor), QString::fromUtf8(c.esperado));
    }
}

// The 'a'#13#10'b' case joins character codes 13 and 10 into the string. The # after an
// expression, as in #n%2.2n, applies a display format to it.
TEST(Expresiones, SeEvaluan) {
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"[1 + 2 * 3]", "7"},
        {"[(1 + 2) * 3]", "9"},
        {"[10 / 4]", "2.5"},
        {"[10 div 4] [10 mod 4]", "2 2"},
        {"[-(2 - 5)]", "3"},
        {"['a' + 'b' + <Cliente>]", "abO'Brien"},
        {"['N.º ' + IntToStr(12)]", "N.º 12"},
        {"[IIF(1 > 2, 'sí', 'no')]", "no"},
        {"[IIF((1 = 1) and not (2 = 3), 'sí', 'no')]", "sí"},
        {"[FormatFloat('#,##0.00', 1234.5)]", "1,234.50"},
        {"[FormatFloat('#,##0.00', '1500')]", "1,500.00"},
        {"[FormatDateTime('dd/mm/yyyy hh:nn', <Now>)]", "12/12/2026 09:05"},
        {"[FormatDateTime('dddd', Date)]", "sábado"},
        {"[UpperCase(Trim('  hola '))] [LowerCase('ABC')] [Length('abcd')]", "HOLA abc 4"},
        {"[Copy('Minisúper', 1, 4)] [Pos('s', 'Minisúper')]", "Mini 5"},
        {"[Round(2.5)] [Trunc(2.9)] [Abs(-3)]", "3 2 3"},
        {"[StrToFloat('1,500.25') + 1]", "1501.25"},
        {"[DateToStr(Date)] [TimeToStr(Time)]", "12/12/2026 09:05:07"},
        {"[1.5 #n%2.2n] [Date #dyyyy] [1 = 1 #bNo,Sí]", "1.50 2026 Sí"},
        {"['a'#13#10'b']", "a\r\nb"},
        {"[Page#]/[TotalPages#]", "1/1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(evaluar(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado));
    }
    // Evaluation errors name the object and the value.
    for (const char* malo :
         {"[1 / 0]", "['a' * 2]", "[IIF('x', 1, 2)]", "[IntToStr(1.5)]", "[StrToFloat('uno')]"}) {
        SCOPED_TRACE(malo);
        try {
            evaluar(QString::fromUtf8(malo));
            ADD_FAILURE() << "evaluated";
        } catch (const ErrorPlantilla& e) {
            // The reason begins with the name of the memo that failed, M.
            EXPECT_TRUE(e.razon().startsWith(QLatin1String("en M:"))) << e.razon().toStdString();
        }
    }
}

// Totals where the designer may put them, and not where they mean nothing.
TEST(Expresiones, TotalesSoloDondeTienenSentido) {
    // The four refusals are: a total inside the data band it sums; a band name that is not a data
    // band; a total with no band when two data bands could apply; and a non-numeric argument.
    const char* const casos[][2] = {
        {"<TfrxMasterData Name=\"MasterData1\" Height=\"20\" RowCount=\"3\"><TfrxMemoView Name=\"M\" "
         "Text=\"[SUM(1, MasterData1)]\"/></TfrxMasterData>",
         "no puede ir en la banda de datos"},
        {"<TfrxMasterData Name=\"MasterData1\" Height=\"20\" RowCount=\"3\"/><TfrxReportSummary Name=\"S\" "
         "Height=\"20\"><TfrxMemoView Name=\"M\" Text=\"[SUM(1, Banda9)]\"/></TfrxReportSummary>",
         "Banda9 no es una banda de datos"},
        {"<TfrxMasterData Name=\"A\" Height=\"20\" RowCount=\"3\"/><TfrxMasterData Name=\"B\" Top=\"40\" "
         "Height=\"20\" RowCount=\"3\"/><TfrxReportSummary Name=\"S\" Height=\"20\"><TfrxMemoView Name=\"M\" "
         "Text=\"[SUM(1)]\"/></TfrxReportSummary>",
         "no dice sobre qué banda"},
        {"<TfrxMasterData Name=\"A\" Height=\"20\" RowCount=\"3\"/><TfrxReportSummary Name=\"S\" "
         "Height=\"20\">"
         "<TfrxMemoView Name=\"M\" Text=\"[SUM('tres', A)]\"/></TfrxReportSummary>",
         "no es un número"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c[1]);
        Reporte r;
        r.cargarDesdeTexto(QByteArray("<TfrxReport><TfrxReportPage Name=\"P\">") + c[0] +
                               "</TfrxReportPage></TfrxReport>",
                           QStringLiteral("x.fr3"));
        try {
            r.preparar();
            ADD_FAILURE() << "prepared";
        } catch (const ErrorPlantilla& e) {
            EXPECT_TRUE(e.razon().contains(QString::fromUtf8(c[1]))) << e.razon().toStdString();
        }
    }
}

// [Line#] in a footer counts the rows above it; COUNT, MIN, MAX and AVG over
// a band without a data set read its RowCount.
TEST(Expresiones, LineaYTotalesEnElPie) {
    Reporte r;
    r.cargarDesdeTexto(
        "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">"
        "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" RowCount=\"4\"><TfrxMemoView "
        "Name=\"D\" Width=\"100\" Height=\"20\" Text=\"[Line#]\"/></TfrxMasterData>"
        "<TfrxFooter Name=\"F\" Top=\"40\" Height=\"20\"><TfrxMemoView Name=\"M\" Width=\"600\" "
        "Height=\"20\" Text=\"[Line#] [COUNT(MasterData1)] [SUM(2, MasterData1)] "
        "[SUM(&lt;Line#&gt; * 0 + 2)]\"/></TfrxFooter></TfrxReportPage></TfrxReport>",
        QStringLiteral("x.fr3"));
    // Line# depends on where the layout places rows, so a total over it cannot be computed when
    // preparing. preparar refuses it.
    try {
        r.preparar();
        ADD_FAILURE() << "a total over Line# is refused";
    } catch (const ErrorPlantilla& e) {
        EXPECT_TRUE(e.razon().contains(QStringLiteral("no puede leer la página"))) << e.razon().toStdString();
    }
    // Reloading replaces the refused template on the same object. This version drops the total
    // over Line#.
    r.cargarDesdeTexto(
        "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">"
        "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" RowCount=\"4\"><TfrxMemoView "
        "Name=\"D\" Width=\"100\" Height=\"20\" Text=\"[Line#]\"/></TfrxMasterData>"
        "<TfrxFooter Name=\"F\" Top=\"40\" Height=\"20\"><TfrxMemoView Name=\"M\" Width=\"600\" "
        "Height=\"20\" Text=\"[Line#] [COUNT(MasterData1)] [SUM(2, MasterData1)] [SUM(2)] "
        "[AVG(3)] [MIN(1)] [MAX(5, MasterData1)]\"/></TfrxFooter></TfrxReportPage></TfrxReport>",
        QStringLiteral("x.fr3"));
    // MasterData1 has four rows, 1 to 4. In the footer, Line# is still 4 and COUNT is 4. SUM of 2
    // is 8 whether the band is named or implied by the only data band. AVG(3), MIN(1) and MAX(5)
    // give 3, 1 and 5.
    r.preparar();
    const MaquetaReporte m(r);
    ASSERT_EQ(m.paginas(), 1);
    QStringList vistos;
    // The band texts are evaluated per placement, so each row sees its own Line#.
    for (const Colocacion& c : m.pagina(0).bandas)
        vistos << r.texto(c.banda->textos.at(0), m.contexto(0, c));
    EXPECT_EQ(vistos, (QStringList{"1", "2", "3", "4", "4 4 8 8 3 1 5"}));
}

// The preview tells which template objects are not shown and why.
TEST(VistaPrevia, DiceLoQueNoMuestra) {
    Reporte r;
    r.cargarDesdeTexto(
        "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"40\">"
        "<TfrxShapeView Name=\"Caja\"/><TfrxBarCodeView Name=\"Codigo\"/>"
        "<TfrxPictureView Name=\"Foto\" Picture.PropData=\"07544269746D617000000000\"/>"
        "<TfrxMemoView Name=\"M\" Text=\"Hola\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>",
        QStringLiteral("x.fr3"));
    r.preparar();
    QString lista, titulo;
    // The preview dialog is modal and mostrar returns only after it closes. A 50 ms timer waits
    // for the dialog to become active, reads the skipped list and the panel title, and rejects the
    // dialog. Until the dialog is up, each tick returns without doing anything.
    QTimer cerrar;
    QObject::connect(&cerrar, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        if (auto* l = d->findChild<QPlainTextEdit*>(QStringLiteral("listaOmitidos")))
            lista = l->toPlainText();
        if (auto* panel = d->findChild<QWidget*>(QStringLiteral("panelOmitidos")))
            if (auto* t = panel->findChild<QLabel*>()) titulo = t->text();
        d->reject();
    });
    cerrar.start(50);
    VistaPreviaReporte(nullptr).mostrar(r);
    // Three objects are skipped: the shape, the bar code and the picture. The memo is drawn and
    // not listed.
    EXPECT_TRUE(titulo.contains(QLatin1String("3 cosas"))) << titulo.toStdString();
    for (const char* o : {"Caja (TfrxShapeView): no se dibuja", "Codigo (TfrxBarCodeView): no se dibuja",
                          "Foto (TfrxPictureView): la imagen (TBitmap) no es PNG"})
        EXPECT_TRUE(lista.contains(QString::fromUtf8(o))) << o << "\n" << lista.toStdString();
}

// Rows the module makes itself (a day's reconciliation) are bound like a data
// set: columns by name, texts that read as amounts add up.
TEST(Expresiones, FilasPropias) {
    Reporte r;
    r.cargarDesdeTexto(
        "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">"
        "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" DataSetName=\"dbReporte\"><TfrxMemoView "
        "Name=\"D\" Width=\"300\" Height=\"20\" Text=\"[dbReporte.&quot;CONCEPTO&quot;] "
        "[&lt;dbReporte.&quot;MONTO&quot;&gt; #n%2.2n]\"/></TfrxMasterData>"
        "<TfrxFooter Name=\"F\" Top=\"40\" Height=\"20\"><TfrxMemoView Name=\"M\" Width=\"600\" "
        "Height=\"20\" Text=\"[COUNT(MasterData1)] [SUM(&lt;dbReporte.&quot;MONTO&quot;&gt;) "
        "#n#,##0.00]\"/></TfrxFooter></TfrxReportPage></TfrxReport>",
        QStringLiteral("x.fr3"));
    Reporte::Filas filas;
    filas.columnas = {QStringLiteral("CONCEPTO"), QStringLiteral("MONTO")};
    filas.filas = {{QStringLiteral("Pago"), QStringLiteral("1,000.00")},
                   {QStringLiteral("Reversión"), QStringLiteral("-500.50")}};
    // The rows are bound under dbReporte, so the template reads them by column name like a data
    // set.
    r.enlazar(PlantillasReporte::dbReporte, filas);
    r.preparar();
    const MaquetaReporte m(r);
    QStringList vistos;
    for (const Colocacion& c : m.pagina(0).bandas)
        vistos << r.texto(c.banda->textos.at(0), m.contexto(0, c));
    // The texts 1,000.00 and -500.50 are read as amounts, so the sum is 499.50 over 2 rows.
    EXPECT_EQ(vistos, (QStringList{"Pago 1,000.00", "Reversión -500.50", "2 499.50"}));
}
