#pragma once
#include <QString>

// The build number shown on the contact tab: what follows the last "." of the
// executable's version ("2.0.0.3" gives "3"). A version without "." is returned
// whole, an empty one gives the empty text.
QString CapturarConstruccion(const QString& version = QStringLiteral(REDIXO_VERSION));
