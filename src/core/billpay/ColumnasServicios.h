#pragma once
// The display columns of the bill journal (TServicios), computed from each
// fetched row's own columns: every reader of the data set (the history grid,
// the services report) sees the same names.
#include <QString>
#include <QVariant>

class ConjuntoDatos;

namespace ColumnasServicios {
// "ICE Telefonía", "Agua", "ICE Electricidad", "JASEC" for COD_SERVICIO 25, 21, 27, 23; else empty.
QString TipoServicio(const QVariant& codServicio);
// The key type by its code or its stored name ("7" or "Telefono" is "Teléfono"); else empty.
QString TipoLlave(const QVariant& tipoLlave);
// "No Aplica" for an empty MES_COBRO, the month's name for 1 to 12, empty for
// any other integer. Throws ErrorConversion when it is not an integer.
QString MesCobro(const QVariant& mesCobro);
// MONTO as money in the terminal's format; null stays null. Throws
// ErrorConversion when the text is not an amount.
QVariant MontRecibo(const QVariant& monto);
// "Consulta" for Consulta and CnsltPago; Reconsulta, Pago and Reversion as
// they are; anything else empty.
QString tipoTransaccion(const QVariant& tipo);

// Installs the five columns on the data set (before it is first opened). A
// row whose MES_COBRO or MONTO does not convert keeps the columns that could
// be computed and the conversion error is raised.
void instalar(ConjuntoDatos& TServicios);
} // namespace ColumnasServicios
