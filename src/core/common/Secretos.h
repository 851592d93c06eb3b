#pragma once
// Texts that must never reach a log or a crash record: the database password,
// the network password. Whoever learns a secret registers it; whoever writes a
// text out of the process passes it through ocultar() first. Safe from any thread.
#include <QString>

namespace Secretos {
inline const QString kMascara = QStringLiteral("********");

// Empty texts are ignored (they would match everywhere); registering the same
// secret twice is harmless.
void registrar(const QString& secreto);
// `texto` with every registered secret, and its XML-escaped form as it travels
// in a request, replaced by kMascara.
QString ocultar(QString texto);
} // namespace Secretos
