#include "Firebird.h"

#include "common/Texto1252.h"

#include <ibase.h>

namespace fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* const m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

ErrorBaseDatos error(const Firebird::IStatus* estado) {
    char texto[2048] = {};
    util()->formatStatus(texto, sizeof texto - 1, const_cast<Firebird::IStatus*>(estado));
    const ISC_STATUS* v = estado->getErrors();
    const int sqlCode = isc_sqlcode(v);
    bool bloqueo = false;
    bool perdida = false;
    // The vector is (code, argument...)-tuples; look for the lock-conflict
    // codes and for those of a server or connection that is gone.
    for (const ISC_STATUS* p = v; p && *p != isc_arg_end;) {
        const ISC_STATUS tipo = *p++;
        const ISC_STATUS valor = *p++;
        if (tipo == isc_arg_gds &&
            (valor == isc_lock_conflict || valor == isc_update_conflict || valor == isc_deadlock))
            bloqueo = true;
        if (tipo == isc_arg_gds &&
            (valor == isc_network_error || valor == isc_net_read_err || valor == isc_net_write_err ||
             valor == isc_lost_db_connection || valor == isc_conn_lost || valor == isc_att_shutdown ||
             valor == isc_shutdown || valor == isc_bad_db_handle))
            perdida = true;
        if (tipo == isc_arg_cstring) ++p; // length, then pointer
    }
    const QString detalle =
        desdeWin1252(QByteArrayView(texto)).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The driver's own words stay in the text, behind the cashier's.
    if (perdida)
        return ErrorBaseDatos(mensajeBaseNoDisponible() + QStringLiteral(" (") + detalle + QLatin1Char(')'),
                              sqlCode, bloqueo, true);
    return ErrorBaseDatos(desdeWin1252(QByteArrayView(texto)).trimmed(), sqlCode, bloqueo);
}

} // namespace fb
