#pragma once
// What the module needs of the host's database, as the technician checks it:
// the tables with the columns the module reads or writes and their kinds, the
// top-up voucher generator and the CONFIG row. Each problem is one line that
// says what is wrong and how to put it right; none means the database serves.
#include <QStringList>

class TRDatos;

namespace ContratoAnfitrion {
// Reads the server's catalogue through `datos` (connected).
QStringList comprobar(TRDatos& datos);
} // namespace ContratoAnfitrion
