/*
 * Feeds the ticket layouts from the data module. Each operation reads the print settings from
 * TConfig's current row into an AjustesTicket, wraps TServicios's current row as a FilaTicket, and
 * passes the terminal's ticket port to the layout or drawer routine.
 */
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
    // A data set that is closed, empty or past its last row counts as having no current row.
    return c.activo() && !c.vacio() && !c.fin();
}

AjustesTicket leerAjustesTicket(const ConjuntoDatos& TConfig) {
    const FilaTicket fila = filaActual(TConfig);
    // With no current CONFIG row every setting comes back as empty text.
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

FilaTicket filaActual(const ConjuntoDatos& conjunto) {
    // Captures the data set by reference, so the returned FilaTicket must not outlive it. Each
    // call checks the set again, so the value follows the set's current position.
    return [&conjunto](const QString& columna) {
        // A missing column reads as NULL, the same as a NULL value.
        if (!hayFilaActual(conjunto) || conjunto.indiceColumna(columna) < 0) return QVariant();
        return conjunto.valor(columna);
    };
}

void EmitirTicketTelefonoCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                            const QDateTime& momento) {
    imprimirTicketTelefono(terminal.PuertoTicket, filaActual(datos.TServicios),
                           leerAjustesTicket(datos.TConfig).entidad, reversion, momento);
}

void EmitirTicketElectiricidadCS(TRDatos& datos, const Terminal& terminal, bool reversion,
                                 const QDateTime& momento) {
    imprimirTicketElectricidad(terminal.PuertoTicket, filaActual(datos.TServicios),
                               leerAjustesTicket(datos.TConfig).entidad, reversion, momento);
}

void AbreCajon(TRDatos& datos, const Terminal& terminal) {
    // Calls the overload that takes the port and the model name.
    AbreCajon(terminal.PuertoTicket, leerAjustesTicket(datos.TConfig).modeloEpson);
}
