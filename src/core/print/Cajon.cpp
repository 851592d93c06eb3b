#include "Cajon.h"

#include "CanalTicket.h"
#include "common/ArchivoIni.h"
#include "data/Terminal.h"

QByteArray SecuenciaCajon(const QString& modeloEpson) {
    if (modeloEpson == QLatin1StringView("TM-U 300")) return QByteArray("\x1B\x70\x00\x19\xFA", 5);
    return QByteArray("\x1B\x70\x00", 3);
}

void AbreCajon(const QString& puerto, const QString& modeloEpson) {
    CanalTicket canal(puerto);
    canal.linea(SecuenciaCajon(modeloEpson));
    canal.cerrar();
}

void chAbreCajonRedIxoClick(const QString& archivoIni, Terminal& terminal, bool marcado) {
    terminal.abreCajon = marcado;
    ArchivoIni::escribir(archivoIni, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
                         marcado ? QStringLiteral("S") : QStringLiteral("N"));
}
