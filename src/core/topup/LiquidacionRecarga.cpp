/*
 * Settles top-ups left in state 99 after a re-query. marcar runs inside one Escritura on TGraba:
 * it locks the matching journal row and marks it with the settlement code when it is still
 * unverified. For an applied voucher it then writes the code-8 cash entry, unless one exists. Each
 * path ends the Escritura explicitly: it reverts when nothing was found or the row was held, and
 * confirms otherwise.
 */
#include "LiquidacionRecarga.h"

#include "common/Errores.h"
#include "common/FormatoRegional.h"
#include "data/Escritura.h"
#include "data/Sentencia.h"
#include "data/TRDatos.h"
#include "sesion/Sesion.h"

#include <QDateTime>

// Reads on Query_Lee, outside any write; when the phone has several open rows, it takes the newest
// by FECHA.
std::optional<qlonglong> LiquidacionRecarga::pendienteDelTelefono(qlonglong telefono) const {
    Consulta& q = sesion_.datos().Query_Lee;
    CierreConsulta cierre(q);
    q.setSql(
        QStringLiteral("select first 1 COMPROBANTE from TRANSACCIONES_RED_IXO where TELEFONO = :telefono "
                       "and TIPO_TRANSACCION = 'Recarga' and RECARGA_ESTADO = 99 and COD_OPERACION is "
                       "null order by FECHA desc"));
    q.setParametro(QStringLiteral("telefono"), telefono);
    q.abrir();
    if (q.fin()) return std::nullopt;
    return q.entero(QStringLiteral("COMPROBANTE"));
}

LiquidacionRecarga::Desenlace LiquidacionRecarga::aplicada(qlonglong comprobante, Pendiente* pendiente) {
    return marcar(comprobante, kMarcaAplicada, pendiente);
}

LiquidacionRecarga::Desenlace LiquidacionRecarga::noAplicada(qlonglong comprobante) {
    return marcar(comprobante, kMarcaNoAplicada, nullptr);
}

LiquidacionRecarga::Desenlace LiquidacionRecarga::marcar(qlonglong comprobante, int marca,
                                                         Pendiente* pendiente) {
    TRDatos& datos = sesion_.datos();
    Pendiente p;
    p.comprobante = comprobante;
    qlonglong id = 0;
    // Starts true so that a state-99 row is updated; a state-2 row found by the applied branch
    // turns it false, and the update is skipped.
    bool sinVerificar = true;
    // One transaction from the lock to the cash entry: the entry's post
    // commits it, and any failure before that rolls the mark back with it.
    Escritura escritura(datos.TGraba);
    try {
        Consulta& q = datos.Query_Graba;
        CierreConsulta cierre(q);
        // An unverified top-up; or, when the network says it was applied, one
        // journalled as applied whose ledger entry could not be written then.
        q.setSql(
            QStringLiteral(
                "select ID_TRANSACCION, TELEFONO, MONTO, COD_SERVICIO, RECARGA_ESTADO from "
                "TRANSACCIONES_RED_IXO where COMPROBANTE = :comprobante and TIPO_TRANSACCION = 'Recarga' "
                "and ((RECARGA_ESTADO = 99 and COD_OPERACION is null)%1) with lock")
                .arg(marca == kMarcaAplicada
                         ? QStringLiteral(
                               " or (RECARGA_ESTADO = 2 and FECHA >= :hoy and not exists (select 1 "
                               "from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8 and COMPROBANTE = :texto))")
                         : QString()));
        // These parameters exist only in the applied statement; the ledger's COMPROBANTE is
        // compared as text, hence QString::number.
        if (marca == kMarcaAplicada) {
            // Today's top-ups only: an older one belongs to a day already closed.
            q.setParametro(QStringLiteral("texto"), QString::number(comprobante));
            q.setParametro(QStringLiteral("hoy"), QDateTime(sesion_.reloj().hoy(), QTime(0, 0)));
        }
        q.setParametro(QStringLiteral("comprobante"), comprobante);
        q.abrir();
        // No row means it was never open or is already settled, or, for an applied voucher, is
        // already booked or is not from today.
        if (q.fin()) {
            escritura.revertir();
            return Desenlace::SinPendiente;
        }
        id = q.entero(QStringLiteral("ID_TRANSACCION"));
        p.telefono = q.entero(QStringLiteral("TELEFONO"));
        p.monto = q.dinero(QStringLiteral("MONTO"));
        p.codServicio = int(q.entero(QStringLiteral("COD_SERVICIO")));
        sinVerificar = q.entero(QStringLiteral("RECARGA_ESTADO")) == 99;
    } catch (const ErrorBaseDatos& e) {
        // Only a lock conflict becomes OtraCaja; any other database error is rethrown without
        // confirming.
        if (!e.conflictoBloqueo()) throw;
        escritura.revertir();
        return Desenlace::OtraCaja;
    }

    const QString cuando = FormatoRegional::actual().fechaHora(sesion_.reloj().ahora());
    if (sinVerificar)
        Sentencia(
            datos.TGraba,
            QStringLiteral("update TRANSACCIONES_RED_IXO set COD_OPERACION = :marca, DETALLE_OPERACION = "
                           ":detalle where ID_TRANSACCION = :id"))
            .ejecutar({{QStringLiteral("MARCA"), marca},
                       {QStringLiteral("DETALLE"),
                        (marca == kMarcaAplicada ? QStringLiteral("Aplicada según reconsulta del ")
                                                 : QStringLiteral("No aplicada según reconsulta del ")) +
                            cuando},
                       {QStringLiteral("ID"), id}});
    // Filled whether or not the row was updated, so the caller also sees the collected values for
    // a state-2 row booked now.
    if (pendiente) *pendiente = p;
    if (marca != kMarcaAplicada) {
        escritura.confirmar();
        return Desenlace::Liquidada;
    }

    bool asentada = false;
    {
        Consulta& q = datos.Query_Graba;
        CierreConsulta cierre(q);
        // Checked after the lock: a state-99 row whose entry already exists is marked but not
        // booked a second time.
        q.setSql(QStringLiteral("select count(*) as N from CAJA_DIARIA where CODIGO_MOVIMIENTO = 8 and "
                                "COMPROBANTE = :comprobante"));
        q.setParametro(QStringLiteral("comprobante"), QString::number(comprobante));
        q.abrir();
        asentada = q.entero(QStringLiteral("N")) > 0;
    }
    if (asentada) {
        escritura.confirmar();
        return Desenlace::YaAsentada;
    }
    // The entry records the amount and phone from the locked row, not from the network's answer.
    sesion_.caja().GuardarMovimientoCajaDiaria(p.monto, QString::number(p.telefono), comprobante);
    escritura.confirmar(); // committed by the entry's post; nothing left to do
    return Desenlace::Liquidada;
}
