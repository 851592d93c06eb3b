/*
 * Runs the journal step and then the cash step, catching each one separately so the second runs
 * whatever happened to the first. It then tells the cashier about both in a single notice, and
 * only after that prints the receipt and, when asked, opens the drawer. The result holds one flag
 * per step, and a skipped step counts as done.
 */
#include "DineroMovido.h"

#include "common/Cajero.h"
#include "common/Errores.h"
#include "common/Parada.h"
#include "data/Terminal.h"
#include "print/Impresion.h"
#include "sesion/Sesion.h"

#include <exception>

namespace {
// Runs one step; empty on success, otherwise what failed.
QString correr(const std::function<void()>& paso) {
    // An empty step counts as a success, so its flag stays true.
    if (!paso) return {};
    try {
        paso();
        return {};
    } catch (...) {
        // Any thrown value is caught, not only std::exception. A failure without text still
        // returns non-empty text, because empty text is how success is signalled.
        QString t = textoError(std::current_exception());
        return t.isEmpty() ? QStringLiteral("error sin descripción") : t;
    }
}
} // namespace

ResultadoDineroMovido registrarDineroMovido(Sesion& sesion, Cajero& cajero, const DineroMovido& p) {
    ResultadoDineroMovido r;
    const QString errorDiario = correr(p.diario);
    parada("tras-el-diario");
    const QString errorCaja = correr(p.caja);
    parada("tras-la-caja");
    r.diario = errorDiario.isEmpty();
    r.caja = errorCaja.isEmpty();
    if (!r.diario)
        cajero.detalle(sesion.hora() + QStringLiteral("No se pudo guardar en el historial: ") + errorDiario);
    if (!r.caja)
        cajero.detalle(sesion.hora() + QStringLiteral("No se pudo registrar en caja diaria: ") + errorCaja);
    if (!r.diario || !r.caja) {
        QString texto = p.operacion + QStringLiteral(" se aplicó en Red Ixó.");
        if (!r.diario) texto += QStringLiteral("\r\nNo se pudo guardar en el historial: %1").arg(errorDiario);
        // The notice says whether the cash entry stands. Only when that entry failed does it add
        // the failure and the instructions for booking it by hand.
        if (r.caja)
            texto += QStringLiteral("\r\nEl movimiento quedó registrado en caja diaria.");
        else
            texto +=
                QStringLiteral("\r\nNo se pudo registrar en caja diaria: %1\r\n%2").arg(errorCaja, p.aMano);
        cajero.aviso(Icono::Error, QStringLiteral("Operación aplicada con errores"), texto);
    }

    // The drawer shares the printer's port: after a receipt that could not
    // be printed it is not tried, the cashier has already been told.
    const QString errorComprobante = correr(p.comprobante);
    r.comprobante = errorComprobante.isEmpty();
    if (!r.comprobante) {
        QString texto = QStringLiteral("El comprobante no se pudo imprimir: ") + errorComprobante;
        if (!p.reimpresion.isEmpty()) texto += QStringLiteral("\r\n") + p.reimpresion;
        cajero.aviso(Icono::Error, QStringLiteral("Error de impresión"), texto);
        // Returning here leaves cajon at true, so a drawer that was never tried is not reported as
        // failed.
        return r;
    }
    if (p.abrirCajon) {
        const QString errorCajon = correr([&] { AbreCajon(sesion.datos(), sesion.terminal()); });
        r.cajon = errorCajon.isEmpty();
        // A drawer failure changes only its own flag and message, because the booking and the
        // receipt are already done.
        if (!r.cajon)
            cajero.aviso(Icono::Error, QStringLiteral("Error de impresión"),
                         QStringLiteral("El cajón no se pudo abrir: ") + errorCajon);
    }
    return r;
}
