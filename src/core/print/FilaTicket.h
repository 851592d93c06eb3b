#pragma once
// A stored row as a ticket reads it: the value of a column by name, a null
// QVariant for NULL or a missing column. The data module's current row is one
// (TServicios.valor), and so is a plain table of values in a test.
#include <QString>
#include <QVariant>
#include <functional>

using FilaTicket = std::function<QVariant(const QString& columna)>;
