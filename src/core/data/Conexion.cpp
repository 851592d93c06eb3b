/*
 * Opens, checks and closes the single Firebird attachment held in att_. conectar first drops any
 * earlier attachment, then builds a connection parameter block with user, password and dialect 3,
 * with every text passed as Windows-1252 bytes, and attaches through the dispatcher. comprobar
 * pings the server, and desconectar detaches.
 */
#include "Conexion.h"

#include "Firebird.h"
#include "common/Texto1252.h"

using namespace Firebird;

Conexion::~Conexion() {
    try {
        desconectar();
    } catch (...) {
        // The process is ending; the server drops the attachment with it.
    }
}

void Conexion::conectar(const QString& nombreBase, const QString& usuario, const QString& clave) {
    // Any previous attachment is dropped first, so reconnecting does not keep two attachments; if
    // that detach throws, no new attachment is made.
    desconectar();
    nombreBase_ = nombreBase;
    att_ = fb::llamar([&](ThrowStatusWrapper* st) {
        fb::Ptr<IXpbBuilder> dpb(fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(st, isc_dpb_user_name, aWin1252(usuario).constData());
        dpb->insertString(st, isc_dpb_password, aWin1252(clave).constData());
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        fb::Ptr<IProvider> proveedor(fb::master()->getDispatcher());
        return proveedor->attachDatabase(st, aWin1252(nombreBase).constData(), dpb->getBufferLength(st),
                                         dpb->getBuffer(st));
    });
}

void Conexion::desconectar() {
    if (!att_) return;
    // att_ is cleared before the detach, so after a failed detach conectada() is false and a later
    // desconectar, such as the destructor's, does not detach again.
    IAttachment* att = std::exchange(att_, nullptr);
    try {
        fb::llamar([&](ThrowStatusWrapper* st) { att->detach(st); }); // detach releases on success
    } catch (...) {
        // On failure the interface reference is released here, and the error goes on to the
        // caller.
        att->release();
        throw;
    }
}

void Conexion::comprobar() {
    // With no attachment the server is not asked at all.
    if (!att_)
        throw ErrorBaseDatos(mensajeBaseNoDisponible() +
                                 QStringLiteral(" (%1 no está conectada)").arg(nombre_),
                             0, false, true);
    fb::llamar([&](ThrowStatusWrapper* st) { att_->ping(st); });
}
