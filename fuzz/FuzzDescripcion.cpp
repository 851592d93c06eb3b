// Service descriptions (WSDL) as the clients load them before the first call.
#include "common/Errores.h"
#include "net/DescripcionServicio.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fallo(const char* que) {
    std::fprintf(stderr, "FuzzDescripcion: %s\n", que);
    std::abort();
}

const char* const kOperaciones[] = {"Ping",          "ProcesoGeneral",       "ConsultarServicio",
                                    "PagarServicio", "ReconsultaServicio",   "ReversarServicio",
                                    "",              "TransaccionesServicio"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    try {
        const DescripcionServicio d = DescripcionServicio::leer(QByteArrayView(datos, qsizetype(tam)));
        // A description that loads always sends the calls somewhere.
        if (d.direccion().isEmpty() || d.direccion() != d.direccion().trimmed())
            fallo("a loaded description has an empty or untrimmed address");
        for (const char* n : kOperaciones) {
            const DescripcionServicio::Operacion o = d.operacion(QString::fromUtf8(n));
            (void)o.accion.size();
            (void)o.espacioNombres.size();
        }
        (void)d.servicio().size();
        (void)d.puerto().size();
        (void)d.espacioDestino().size();
    } catch (const ErrorRed& e) {
        // Nothing went out yet: a caller may try again or elsewhere.
        if (e.tipo() != ErrorRed::Tipo::Descripcion || e.puedeHaberLlegado())
            fallo("an unusable description must be ErrorRed(Descripcion, NoEnviada)");
    }
    return 0;
}
