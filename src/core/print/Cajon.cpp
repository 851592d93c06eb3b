/*
 * Sends the model's ESC p pulse as one line in its own port cycle.
 */
#include "Cajon.h"

#include "CanalTicket.h"

QByteArray secuenciaCajon(const QString& modeloEpson) {
    if (modeloEpson == QLatin1StringView("TM-U 300")) return QByteArray("\x1B\x70\x00\x19\xFA", 5);
    return QByteArray("\x1B\x70\x00", 3);
}

void AbreCajon(const QString& puerto, const QString& modeloEpson) {
    CanalTicket canal(puerto);
    canal.linea(secuenciaCajon(modeloEpson));
    // Explicit, so a close failure throws.
    canal.cerrar();
}
