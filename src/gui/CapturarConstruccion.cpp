/*
 * Returns the text after the last dot; without a dot, lastIndexOf's -1 makes mid(0) return
 * everything.
 */
#include "CapturarConstruccion.h"

QString CapturarConstruccion(const QString& version) {
    return version.mid(version.lastIndexOf(QLatin1Char('.')) + 1);
}
