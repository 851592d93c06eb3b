/*
 * Wraps one Firebird transaction handle: iniciar starts it on a connected attachment, confirmar
 * and revertir end it on the server, and abandonar only drops it; clearing the handle lets iniciar
 * start again.
 */
#include "Transaccion.h"

#include "Conexion.h"
#include "Firebird.h"

using namespace Firebird;

Transaccion::~Transaccion() {
    if (!tra_) return;
    try {
        revertir();
    } catch (...) {
        // If the rollback throws, the handle is only released.
        abandonar();
    }
}

void Transaccion::iniciar() {
    if (tra_) return;
    if (!conexion_.conectada())
        throw ErrorBaseDatos(QStringLiteral("%1: la base de datos no está conectada").arg(nombre_));
    tra_ = fb::llamar([&](ThrowStatusWrapper* st) {
        fb::Ptr<IXpbBuilder> tpb(fb::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(st, isc_tpb_write);
        tpb->insertTag(st, isc_tpb_nowait);
        tpb->insertTag(st, isc_tpb_rec_version);
        tpb->insertTag(st, isc_tpb_read_committed);
        return conexion_.attachment()->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
    });
}

void Transaccion::confirmar() {
    if (!tra_) return;
    fb::llamar([&](ThrowStatusWrapper* st) { tra_->commit(st); }); // commit releases on success
    // Cleared only after commit succeeds; on failure the transaction stays active for revertir or
    // abandonar.
    tra_ = nullptr;
}

void Transaccion::revertir() {
    if (!tra_) return;
    fb::llamar([&](ThrowStatusWrapper* st) { tra_->rollback(st); });
    tra_ = nullptr;
}

void Transaccion::abandonar() {
    if (tra_) tra_->release();
    tra_ = nullptr;
}
