#pragma once
// datos.ini, read and written the way the host and the shop's technician expect
// of a Windows settings file: section and key names without regard to case,
// blanks around names and values ignored, ';' and '#' lines are comments, and
// a missing file, section or key gives the default.
//
// Writing changes only the one value: every other section, key, comment, blank
// line and line ending stays byte for byte. The new file is written beside the
// old one and renamed over it, so a failed write never leaves a truncated file.
// A folder that takes no new files, with the file itself writable, gets the
// file rewritten in place instead.
#include <QString>

namespace ArchivoIni {
QString leer(const QString& ruta, const QString& seccion, const QString& clave, const QString& defecto = {});
// Throws ErrorRedIxo when the file cannot be written.
void escribir(const QString& ruta, const QString& seccion, const QString& clave, const QString& valor);
} // namespace ArchivoIni
