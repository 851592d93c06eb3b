#pragma once
// The process-wide values of this workstation: who is working (from the host),
// where the receipt printer is, how top-up receipts print, whether the drawer
// opens after a sale, and the seller. Loaded when the main window is created.
#include <QString>

class TRDatos;

struct Terminal {
    QString UsuarioLogueado; // 1st launch argument
    QString PuertoTicket;    // PUERTOS.TICKET of this computer
    bool EmiteTicket = true; // false only for CONFIG.EMITE_TICKET exactly "N"
    bool abreCajon = false;  // datos.ini [Functions] AbreCajonRedIxo exactly "S"
    QString NombreVendedor;  // refreshed by ObtenerVendedor before each ledger entry
    int CodVendedor = 0;
};

// Makes sure this computer has a PUERTOS row (creating the default one and
// committing it) and narrows TPuertos to it.
void CargarConfiguracionPuertos(TRDatos& datos);
// Sets PuertoTicket, EmiteTicket and the drawer choice (from the settings file).
void cargarVariables(TRDatos& datos, Terminal& terminal);
// The cashier's drawer choice: it takes effect at once and is stored in the
// settings file ("Functions" / "AbreCajonRedIxo", "S" or "N"), or in the
// cashier's own one when that file cannot be written (Lugares). When neither
// can be written the error goes to the caller, and the choice still holds
// for this run.
void guardarAbreCajon(const QString& archivoIni, Terminal& terminal, bool abrir);
// Sets NombreVendedor and CodVendedor for UsuarioLogueado (empty and 0 when no user matches).
void ObtenerVendedor(TRDatos& datos, Terminal& terminal);
