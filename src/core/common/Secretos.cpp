#include "Secretos.h"

#include <QMutex>
#include <QStringList>
#include <algorithm>

namespace {
QMutex gMutex;
// Longest first: a secret that contains another is masked whole, not around
// the shorter one.
QStringList gFormas;

void anadir(const QString& forma) {
    if (forma.isEmpty() || gFormas.contains(forma)) return;
    const auto donde = std::find_if(gFormas.begin(), gFormas.end(),
                                    [&](const QString& f) { return f.size() < forma.size(); });
    gFormas.insert(donde, forma);
}
} // namespace

void Secretos::registrar(const QString& secreto) {
    if (secreto.isEmpty()) return;
    QMutexLocker l(&gMutex);
    anadir(secreto);
    anadir(secreto.toHtmlEscaped());
}

QString Secretos::ocultar(QString texto) {
    QMutexLocker l(&gMutex);
    for (const QString& f : std::as_const(gFormas))
        texto.replace(f, kMascara);
    return texto;
}
