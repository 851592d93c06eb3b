#pragma once
// Crash records: one text file per fault under the user's XDG state directory
// ($XDG_STATE_HOME/redixo, by default ~/.local/state/redixo, a folder only its
// owner may open), with the time, the error, a stack trace, the version and the
// host name. Fatal signals are written from the signal handler with
// async-signal-safe calls only, then the signal is raised again so the process
// still ends the way the system expects.
//
// Nothing secret goes into a record: texts pass through Secretos::ocultar()
// first, and the command line and environment are never written.
#include <QString>
#include <vector>

namespace RegistroFallos {
// Prepares the folder and the fixed parts of a record and installs the handlers
// of SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL and std::terminate. An empty
// folder means the XDG default. Calling it again only changes the folder.
void instalar(const QString& carpeta = {});
QString carpeta();
QString carpetaPorDefecto();
// The frames of the exception being handled, where it was thrown: the stack a
// record wants, long unwound by the time a handler writes it. Call from inside a
// catch block. Every throw on a thread keeps its frames (backtrace() only,
// named when a record is written); the last few are kept, so a throw caught
// on the way does not hide the one being handled. Empty when the throw was not
// seen here: thrown on another thread, or followed by more throws than are kept.
std::vector<void*> pilaDelLanzamiento();
// Writes a record of an error nobody handled; returns the file written, or the
// empty text when it could not be written (the cashier still sees the error).
// `pila`: the frames to show; when empty, the stack where the record is written.
QString registrar(const QString& tipo, const QString& texto, const std::vector<void*>& pila = {});
} // namespace RegistroFallos
