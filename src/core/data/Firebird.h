#pragma once
// The Firebird client's object interface behind small owners. Every interface
// pointer has exactly one owner that releases it; errors from the client come
// out as ErrorBaseDatos carrying the status text, the SQL code and whether it
// was a lock conflict.
#include "common/Errores.h"

#include <firebird/Interface.h>

#include <memory>
#include <utility>
#include <vector>

namespace fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// The error a failed status vector describes.
ErrorBaseDatos error(const Firebird::IStatus* estado);

// Runs f with a throwing status wrapper and turns the client's exception into
// ErrorBaseDatos.
template <class F> auto llamar(F&& f) {
    Firebird::ThrowStatusWrapper st(master()->getStatus());
    struct Liberar {
        Firebird::ThrowStatusWrapper& s;
        ~Liberar() { s.dispose(); }
    } liberar{st};
    try {
        return f(&st);
    } catch (const Firebird::FbException& e) {
        throw error(e.getStatus());
    }
}

struct Release {
    template <class T> void operator()(T* p) const noexcept {
        if (!p) return;
        if constexpr (requires { p->release(); })
            p->release();
        else
            p->dispose();
    }
};
template <class T> using Ptr = std::unique_ptr<T, Release>;

// A message's bytes (parameters in, a row out), laid out by its metadata.
class Mensaje {
public:
    void dimensionar(unsigned largo) { bytes_.assign(largo, 0); }
    // Null for a message without fields, as the client library takes it.
    unsigned char* bytes() { return bytes_.empty() ? nullptr : &bytes_[0]; }

private:
    std::vector<unsigned char> bytes_;
};

} // namespace fb
