// redixo-admin: support tasks for the Red Ixó module.
//   redixo-admin encipher            plain password on stdin -> CONFIG.RED_IXO_PASSWORD value
//   redixo-admin check [--ini PATH]  probe both network services as the module does
#include "ComprobacionRed.h"

#include "common/Texto1252.h"
#include "net/uEncripta.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int LargoColumnaClave = 100; // CONFIG.RED_IXO_PASSWORD

int uso(QTextStream& err) {
    err << "uso: redixo-admin encipher   (la clave en la entrada estándar, UTF-8)\n"
           "     redixo-admin check [--ini RUTA]\n";
    return 2;
}

int encipher(QTextStream& out, QTextStream& err) {
    QFile entrada;
    if (!entrada.open(stdin, QIODevice::ReadOnly)) {
        err << "no se puede leer la entrada estándar\n";
        return 2;
    }
    QByteArray bytes = entrada.readAll();
    // One final line feed is what `echo` or the terminal adds; anything else,
    // blanks included, is part of the password.
    if (bytes.endsWith('\n')) bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString clave = utf8(bytes);
    if (utf8.hasError()) {
        err << "la entrada no es texto UTF-8 válido\n";
        return 1;
    }
    // The host stores and the module sends Windows-1252 text: a character
    // outside it would silently become '?', a password the network never had.
    const QByteArray cp1252 = aWin1252(clave);
    if (desdeWin1252(cp1252) != clave) {
        err << "la clave tiene caracteres que no existen en Windows-1252\n";
        return 1;
    }
    const QByteArray guardado = EncriptaClave(ClaveFijaRedIxo, cp1252, 1);
    if (guardado.size() > LargoColumnaClave) {
        err << "la clave es demasiado larga: cifrada ocupa " << guardado.size() << " caracteres y la columna "
            << LargoColumnaClave << " (a lo sumo 75 bytes)\n";
        return 1;
    }
    out << guardado << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("encipher") && args.size() == 1) return encipher(out, err);
    if (args.value(0) == QLatin1String("check")) {
        QString ini;
        if (args.size() == 3 && args[1] == QLatin1String("--ini"))
            ini = args[2];
        else if (args.size() != 1)
            return uso(err);
        return ComprobacionRed(ini).ejecutar(out, err);
    }
    return uso(err);
}
