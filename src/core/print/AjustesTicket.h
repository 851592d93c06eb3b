#pragma once
// The host's settings that tickets and the drawer kick read, taken from the
// CONFIG row fetched at start-up. Comparisons against them are exact: only
// "Negrita" styles a heading and only "TM-U 300" selects the long drawer pulse.
#include <QString>

struct AjustesTicket {
    QString estiloEncabezado1; // ESTILO_ENC_1: the top-up ticket's title line
    QString estiloEncabezado2; // ESTILO_ENC_2: the top-up ticket's amount line
    QString usuarioRed;        // RED_IXO_USUARIO
    QString nombreEntidad;     // RED_IXO_NOMBRE_ENTIDAD
    QString entidad;           // RED_IXO_ENTIDAD, on bill tickets
    QString modeloEpson;       // MODELO_EPSON
};
