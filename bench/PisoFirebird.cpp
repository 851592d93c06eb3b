/*
 * Wraps the Firebird object interface for the bench floor. The constructor attaches, iniciar opens
 * the transaction that ejecutar and leer run in, and confirmar commits it. Every Firebird
 * exception goes through fallar, so callers see only std::runtime_error carrying the formatted
 * status text; one status object serves all calls until the destructor disposes it.
 */
#include "PisoFirebird.h"

#include <stdexcept>

using namespace Firebird;

namespace {
[[noreturn]] void fallar(const FbException& e) {
    char texto[1024];
    fb_get_master_interface()->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
    throw std::runtime_error(texto);
}
} // namespace

PisoFirebird::PisoFirebird(const std::string& base, const std::string& usuario, const std::string& clave)
    : master_(fb_get_master_interface()), status_(master_->getStatus()) {
    ThrowStatusWrapper st(status_);
    try {
        IXpbBuilder* dpb = master_->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, usuario.c_str());
        dpb->insertString(&st, isc_dpb_password, clave.c_str());
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        IProvider* prov = master_->getDispatcher();
        att_ = prov->attachDatabase(&st, base.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        // Only the attachment is kept; the provider and the parameter block are released once it
        // exists.
        prov->release();
        dpb->dispose();
    } catch (const FbException& e) {
        fallar(e);
    }
}

// Commits a transaction that is still open and then detaches, swallowing every error because a
// destructor must not throw.
PisoFirebird::~PisoFirebird() {
    ThrowStatusWrapper st(status_);
    try {
        if (tra_) tra_->commit(&st);
        if (att_) att_->detach(&st);
    } catch (...) {
    }
    status_->dispose();
}

void PisoFirebird::iniciar() {
    ThrowStatusWrapper st(status_);
    try {
        IXpbBuilder* tpb = master_->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, isc_tpb_write);
        // With nowait, a lock conflict fails at once instead of blocking; rec_version with
        // read_committed lets reads take the last committed version rather than wait on
        // uncommitted ones.
        tpb->insertTag(&st, isc_tpb_nowait);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tra_ = att_->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
    } catch (const FbException& e) {
        fallar(e);
    }
}

void PisoFirebird::confirmar() {
    ThrowStatusWrapper st(status_);
    try {
        tra_->commit(&st);
        // Cleared so the destructor does not commit the same transaction again.
        tra_ = nullptr;
    } catch (const FbException& e) {
        fallar(e);
    }
}

void PisoFirebird::ejecutar(const std::string& sql) {
    ThrowStatusWrapper st(status_);
    try {
        att_->execute(&st, tra_, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        fallar(e);
    }
}

long PisoFirebird::leer(const std::string& sql, long maximo) {
    ThrowStatusWrapper st(status_);
    long filas = 0;
    try {
        IStatement* stmt = att_->prepare(&st, tra_, 0, sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        largoFila_ = meta->getMessageLength(&st);
        // The buffer only grows, so one allocation serves every later select whose row is no
        // longer than this one.
        if (buffer_.size() < largoFila_) buffer_.resize(largoFila_);
        IResultSet* rs = stmt->openCursor(&st, tra_, nullptr, nullptr, meta, 0);
        // The limit is tested before each fetch, so maximo 0 fetches nothing and maximo 5 stops
        // after five rows. Each row overwrites the previous one in the buffer.
        while ((maximo < 0 || filas < maximo) && rs->fetchNext(&st, buffer_.data()) == IStatus::RESULT_OK)
            ++filas;
        rs->close(&st);
        meta->release();
        stmt->free(&st);
    } catch (const FbException& e) {
        fallar(e);
    }
    return filas;
}
