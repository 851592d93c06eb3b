#pragma once
// The shop and the person a period report belongs to, as variables every
// report template may show: "NombreEmpresa" and "CedulaJuridica" from CONFIG
// (the entity's name at the network when the shop has no name there), and
// "EmitidoPor": the seller's name and the user the host launched the module
// for ("Ana Muñoz (ana)"), or the user alone when the host has no such seller.
#include <QString>

class Reporte;
class TRDatos;
struct Terminal;

void fijarDatosComercio(Reporte& reporte, TRDatos& datos, const Terminal& terminal);
