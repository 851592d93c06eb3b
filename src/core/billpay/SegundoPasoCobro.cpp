#include "SegundoPasoCobro.h"

#include "PagoServicio.h"
#include "ReconsultaServicio.h"
#include "ReversionServicio.h"
#include "sesion/Sesion.h"

ResultadoCobro SegundoPasoCobro::ejecutar(const PedidoCobro& pedido) {
    if (!sesion_.baseDisponible(cajero_)) return ResultadoCobro{pedido.estado};
    const QString& boton = pedido.estado.boton.texto;
    if (boton == BotonCobro::kPagar) return PagoServicio(sesion_, cajero_).ejecutar(pedido);
    if (boton == BotonCobro::kRevertir) return ReversionServicio(sesion_, cajero_).ejecutar(pedido);
    return ReconsultaServicio(sesion_, cajero_).ejecutar(pedido);
}
