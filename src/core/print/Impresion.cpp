#include "Impresion.h"

#include "Cajon.h"
#include "TicketRecarga.h"
#include "TicketServicio.h"
#include "common/Cajero.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"

#include <QDateTime>
#include <QVariantHash>

bool hayFilaActual(const ConjuntoDatos& c) {
    return c.activo() && !c.vacio() && !c.fin();
}

AjustesTicket LeerAjustesTicket(const ConjuntoDatos& TConfig) {
    const FilaTicket fila = FilaActual(TConfig);
    const auto texto = [&](const char* columna) { return fila(QLatin1StringView(columna)).toString(); };
    AjustesTicket a;
    a.estiloEncabezado1 = texto("ESTILO_ENC_1");
    a.estiloEncabezado2 = texto("ESTILO_ENC_2");
    a.usuarioRed = texto("RED_IXO_USUARIO");
    a.nombreEntidad = texto("RED_IXO_NOMBRE_ENTIDAD");
    a.entidad = texto("RED_IXO_ENTIDAD");
    a.modeloEpson = texto("MODELO_EPSON");
    return a;
}

FilaTicket FilaActual(const ConjuntoDatos& conjunto) {
    return [&conjunto](const QString& columna) {
        if (!hayFilaActual(conjunto) || conjunto.indiceColumna(columna) < 0) return QVariant();
        return conjunto.valor(columna);
    };
}

void EmitirTicketTelefonoCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                            const QDateTime& momento) {
    ImprimirTicketTelefono(terminal.PuertoTicket, FilaActual(datos.TServicios),
                           LeerAjustesTicket(datos.TConfig).entidad, reversion, momento);
}

void EmitirTicketElectiricidadCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                                 const QDateTime& momento) {
    ImprimirTicketElectricidad(terminal.PuertoTicket, FilaActual(datos.TServicios),
                               LeerAjustesTicket(datos.TConfig).entidad, reversion, momento);
}

void AbreCajon(TRDatos& datos, const Terminal& terminal) {
    AbreCajon(terminal.PuertoTicket, LeerAjustesTicket(datos.TConfig).modeloEpson);
}
