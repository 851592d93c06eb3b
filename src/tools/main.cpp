// redixo-admin: support tasks for the Red Ixó module, one command per row of
// kOrdenes (the usage text is made from the same rows).
#include "ComprobacionInstalacion.h"
#include "Orden.h"
#include "OrdenConciliar.h"
#include "OrdenIni.h"
#include "OrdenReporte.h"

#include "common/Texto1252.h"
#include "net/uEncripta.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

// Width of the column that holds the enciphered password. The error text below gives 75 bytes as
// the longest plain password that fits.
constexpr int LargoColumnaClave = 100; // CONFIG.RED_IXO_PASSWORD

// Reads the plain password from standard input and prints its stored form. Exit 1 when the input
// cannot be stored, 2 when standard input cannot be opened.
int encipher(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (!args.isEmpty()) return UsoIncorrecto;
    QFile entrada;
    if (!entrada.open(stdin, QIODevice::ReadOnly)) {
        err << "no se puede leer la entrada estándar\n";
        return 2;
    }
    QByteArray bytes = entrada.readAll();
    // One final line feed is what `echo` or the terminal adds; anything else,
    // blanks included, is part of the password.
    if (bytes.endsWith('\n')) bytes.chop(1);
    // hasError catches bytes that are not UTF-8, which the decoder would otherwise turn silently
    // into replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString clave = utf8(bytes);
    if (utf8.hasError()) {
        err << "la entrada no es texto UTF-8 válido\n";
        return 1;
    }
    // The host stores and the module sends Windows-1252 text: a character
    // outside it would silently become '?', a password the network never had.
    const QByteArray cp1252 = aWin1252(clave);
    // The round trip shows any loss: "ñ" exists in Windows-1252 and comes back the same, while a
    // character outside it comes back different.
    if (desdeWin1252(cp1252) != clave) {
        err << "la clave tiene caracteres que no existen en Windows-1252\n";
        return 1;
    }
    // Only the enciphered result has to fit the column, so the length is checked after
    // enciphering.
    const QByteArray guardado = EncriptaClave(ClaveFijaRedIxo, cp1252, 1);
    if (guardado.size() > LargoColumnaClave) {
        err << "la clave es demasiado larga: cifrada ocupa " << guardado.size() << " caracteres y la columna "
            << LargoColumnaClave << " (a lo sumo 75 bytes)\n";
        return 1;
    }
    out << guardado << '\n';
    return 0;
}

// Each named part is added to the mask, and a run with none named checks every part. Any other
// word is a usage error.
int check(const QStringList& args, QTextStream& out, QTextStream&) {
    QStringList resto = args;
    QString ini;
    if (!tomarOpcion(resto, QStringLiteral("--ini"), ini)) return UsoIncorrecto;
    int partes = 0;
    for (const QString& parte : resto) {
        if (parte == QLatin1String("base"))
            partes |= ComprobacionInstalacion::Base;
        else if (parte == QLatin1String("red"))
            partes |= ComprobacionInstalacion::Red;
        else if (parte == QLatin1String("puerto"))
            partes |= ComprobacionInstalacion::Puerto;
        else
            return UsoIncorrecto;
    }
    return ComprobacionInstalacion(ini).ejecutar(partes ? partes : ComprobacionInstalacion::Todas, out);
}

// The rows give the order of the usage lines; main matches the first word against `nombre`.
const Orden kOrdenes[] = {
    {"reporte", "reporte recargas|servicios --desde dd/MM/yyyy --hasta dd/MM/yyyy [--ini RUTA] --pdf ARCHIVO",
     ordenReporte},
    {"encipher", "encipher   (la clave en la entrada estándar, UTF-8)", encipher},
    {"check", "check [--ini RUTA] [base] [red] [puerto]", check},
    {"ini", "ini [--ini RUTA] [--servidor SERVIDOR/PUERTO] [--ubicacion RUTA] [--cajon S|N]", ordenIni},
    {"conciliar", "conciliar [--fecha dd/MM/aaaa] [--ini RUTA] [--usuario NOMBRE] [--csv]", ordenConciliar},
};

// The first line starts with "uso: " and the rest are indented to line up under it. Always returns
// 2.
int uso(QTextStream& err) {
    const char* prefijo = "uso: ";
    for (const Orden& o : kOrdenes) {
        err << prefijo << "redixo-admin " << QString::fromUtf8(o.uso) << '\n';
        prefijo = "     ";
    }
    err << prefijo << "redixo-admin --version\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Drops the program's name, leaving the command and its words.
    const QStringList args = app.arguments().mid(1);
    // --version counts only when it is the sole argument.
    if (args == QStringList{QStringLiteral("--version")}) {
        out << "redixo-admin " REDIXO_VERSION "\n";
        return 0;
    }
    for (const Orden& o : kOrdenes)
        if (args.value(0) == QLatin1String(o.nombre)) {
            const int r = o.ejecutar(args.mid(1), out, err);
            // A command returns UsoIncorrecto without printing anything; the usage text and exit
            // code 2 come from here.
            return r == UsoIncorrecto ? uso(err) : r;
        }
    return uso(err);
}
