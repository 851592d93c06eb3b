#pragma once
// The database, the tickets and the answer-tree labels speak Windows-1252.
// Inside, the module works in Unicode; these are the two crossings.
#include <QByteArray>
#include <QString>

// Characters outside Windows-1252 become '?'.
QByteArray aWin1252(QStringView texto);
// Every byte maps to a character; the five bytes Windows-1252 leaves undefined
// map to the C1 control of the same value, so a round trip keeps them.
QString desdeWin1252(QByteArrayView bytes);
