#pragma once
// Where the module finds its files, in a build tree, beside the host's
// executable and once installed as a system package:
// - datos.ini: beside the executable when there is one there (the host's
//   place, always first); otherwise the system's (/etc/redixo/datos.ini for a
//   package installed under /usr).
// - the cashier's own settings file, $XDG_CONFIG_HOME/redixo/datos.ini
//   (~/.config/redixo/datos.ini): it holds the drawer choice when datos.ini
//   cannot be written by the cashier, and overrides it from then on.
// - the installed report templates, share/redixo/reportes/ beside the bin
//   folder of the executable.
#include <QString>

namespace Lugares {
QString archivoIniJuntoAlPrograma();
QString archivoIniDelSistema();
QString archivoIni();
QString archivoDelCajero();
// With the trailing separator.
QString carpetaReportesInstalada();

// A preference of the cashier (the drawer choice): read from the cashier's own
// file when it has the key, else from `archivoIni`. Written to the cashier's
// file when it already has the key; else to `archivoIni`, and to the
// cashier's file when `archivoIni` cannot be written. Throws ErrorRedIxo when
// neither can be written.
QString leerPreferencia(const QString& archivoIni, const QString& seccion, const QString& clave,
                        const QString& defecto);
void escribirPreferencia(const QString& archivoIni, const QString& seccion, const QString& clave,
                         const QString& valor);
} // namespace Lugares
