#pragma once
// The cash drawer hangs on the receipt printer and opens on an ESC p pulse sent
// through the ticket port, in a cycle of its own after the ticket.
#include <QByteArray>
#include <QString>

// ESC p 0 19 FA for the model exactly "TM-U 300"; ESC p 0 alone for any other,
// where the line's CR LF supplies the two timing bytes (0D, 0A).
QByteArray secuenciaCajon(const QString& modeloEpson);

// One line holding the drawer command, in one cycle of the port. Throws ErrorPuerto.
void AbreCajon(const QString& puerto, const QString& modeloEpson);
