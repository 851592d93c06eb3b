/*
 * Runs the pdftotext and pdfinfo command-line tools on a generated PDF and parses their output.
 * The results are its plain text, page count and size, and each word with its box and page.
 * VariableEntorno sets an environment variable for a scope and puts back its earlier state when
 * destroyed. SesionReporte prepares the test database, the data module, the terminal and the
 * session for report tests.
 */
#include "ApoyoReporte.h"

#include "data/TRDatos.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Waits up to 60 seconds. A timeout or a non-zero exit records a non-fatal test failure and
// returns an empty string, so callers parse nothing and return empty or default results.
QString ejecutar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString textoPdf(const QString& ruta) {
    // -raw keeps the text in content-stream order rather than rearranging it by layout.
    QString t = ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), ruta, QStringLiteral("-")});
    // The font's ligatures come back as one character.
    return t.replace(QChar(0xFB01), QLatin1String("fi")).replace(QChar(0xFB02), QLatin1String("fl"));
}

InfoPdf infoPdf(const QString& ruta) {
    InfoPdf info;
    const QString salida = ejecutar(QStringLiteral("pdfinfo"), {ruta});
    // Each field is read only when its line is found, so a missing "Pages:" or "Page size: W x H
    // pts" line leaves that field at its InfoPdf default.
    const auto paginas =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(salida);
    if (paginas.hasMatch()) info.paginas = paginas.captured(1).toInt();
    const auto tamano = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                           QRegularExpression::MultilineOption)
                            .match(salida);
    if (tamano.hasMatch()) info.tamano = QSizeF(tamano.captured(1).toDouble(), tamano.captured(2).toDouble());
    return info;
}

std::vector<PalabraPdf> palabrasPdf(const QString& ruta) {
    std::vector<PalabraPdf> r;
    const QString html =
        ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ruta, QStringLiteral("-")});
    // One pattern matches either a page start or a word. A page match leaves capture 1 empty,
    // which is how the loop tells the two apart.
    static const QRegularExpression pagina(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // Starting at -1 makes the first page tag set it to 0, so pages are numbered from zero.
    int n = -1;
    for (auto m = pagina.globalMatch(html); m.hasNext();) {
        const auto x = m.next();
        if (x.captured(1).isEmpty()) {
            ++n;
            continue;
        }
        PalabraPdf w;
        w.pagina = n;
        w.caja = QRectF(QPointF(x.captured(1).toDouble(), x.captured(2).toDouble()),
                        QPointF(x.captured(3).toDouble(), x.captured(4).toDouble()));
        w.texto = x.captured(5)
                      .replace(QLatin1String("&amp;"), QLatin1String("&"))
                      .replace(QLatin1String("&lt;"), QLatin1String("<"))
                      .replace(QLatin1String("&gt;"), QLatin1String(">"))
                      .replace(QLatin1String("&quot;"), QLatin1String("\""));
        r.push_back(w);
    }
    return r;
}

QString simplificado(const QString& texto) {
    return texto.simplified();
}

VariableEntorno::VariableEntorno(const char* nombre, const QByteArray& valor)
    : nombre_(nombre), anterior_(qgetenv(nombre)), habia_(qEnvironmentVariableIsSet(nombre)) {
    qputenv(nombre, valor);
}

VariableEntorno::~VariableEntorno() {
    if (habia_)
        qputenv(nombre_, anterior_);
    else
        qunsetenv(nombre_);
}

SesionReporte::SesionReporte(const QString& arreglo) {
    // The optional SQL runs on the base before the module is built over it. The terminal's user is
    // set before the session that receives the terminal is constructed.
    if (!arreglo.isEmpty()) base.sql(arreglo);
    modulo = std::make_unique<ModuloDePrueba>(base);
    terminal.UsuarioLogueado = QStringLiteral("ana");
    sesion = std::make_unique<Sesion>(datos(), terminal, &reloj);
}
