#pragma once
// The receipts a bill query found: the data set TFiltraServicios behind the
// grid of "Cobro de Servicios".
class TRDatos;

namespace ListaRecibos {
// An empty list, as before the first query.
void vaciar(TRDatos& datos);
} // namespace ListaRecibos
