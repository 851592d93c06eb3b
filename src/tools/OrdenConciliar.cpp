/*
 * Parses the reconciliation command's words, connects to the host database with prompts on the
 * error stream, and opens a session for the chosen user. It then runs the day's reconciliation,
 * printing each step as progress on the error stream and the result as text or CSV on the output.
 */
#include "OrdenConciliar.h"

#include "CajeroConsola.h"
#include "Orden.h"
#include "common/Errores.h"
#include "conciliacion/ConciliacionDia.h"
#include "data/Terminal.h"
#include "modulo/DatosModulo.h"
#include "sesion/Sesion.h"

#include <QDate>

int ordenConciliar(const QStringList& argumentos, QTextStream& salida, QTextStream& errores) {
    QStringList resto = argumentos;
    const bool csv = resto.removeAll(QStringLiteral("--csv")) > 0;
    // The user defaults to the USER environment variable and --usuario replaces it. Without
    // --fecha, `dia` stays invalid and later means today by the session's clock.
    QString fecha, ini, usuario = qEnvironmentVariable("USER");
    if (!tomarOpcion(resto, QStringLiteral("--fecha"), fecha) || !tomarOpcion(resto, QStringLiteral("--ini"), ini) ||
        !tomarOpcion(resto, QStringLiteral("--usuario"), usuario) || !resto.isEmpty())
        return UsoIncorrecto;
    QDate dia;
    if (!fecha.isEmpty()) {
        dia = QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy"));
        if (!dia.isValid()) {
            errores << "la fecha \"" << fecha << "\" no es una fecha dd/MM/aaaa\n";
            return 2;
        }
    }

    CajeroConsola cajero(errores);
    DatosModulo datos(ini);
    if (!datos.conectar(cajero)) return 2;
    try {
        datos.abrirConjuntos();
        Terminal terminal;
        Sesion sesion(datos, terminal);
        // Top-ups a re-query finds applied are booked under this user, as the
        // cashier's re-query books them under the cashier.
        sesion.abrirPara(usuario);
        ConciliacionDia conciliacion(sesion);
        // Each step is flushed at once, so a long run shows where it is before any result appears.
        conciliacion.setAlAvanzar([&](const QString& paso) {
            errores << paso << "...\n";
            errores.flush();
        });
        const ConciliacionDelDia c = conciliacion.ejecutar(dia.isValid() ? dia : sesion.reloj().hoy());
        salida << (csv ? csvConciliacion(c) : textoConciliacion(c));
        // Exit 1 when the result does not balance, even though the report was printed in full.
        return c.cuadra() ? 0 : 1;
    } catch (const ErrorRedIxo& e) {
        errores << e.texto() << '\n';
        return 2;
    }
}
