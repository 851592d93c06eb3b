#pragma once
// The database half of the floors: the Firebird client's object interface
// used bare, with nothing between the caller and the wire: one attachment,
// statements run with their values written in the text, rows fetched into the
// message buffer and left there.
#include <firebird/Interface.h>

#include <string>
#include <vector>

class PisoFirebird {
public:
    // "localhost/3055:/path/db.fdb", with the module's account.
    explicit PisoFirebird(const std::string& base, const std::string& usuario = "KORVANTE",
                          const std::string& clave = "4KXWT7Qa");
    ~PisoFirebird();
    PisoFirebird(const PisoFirebird&) = delete;
    PisoFirebird& operator=(const PisoFirebird&) = delete;

    // A read-committed write transaction, as the module's.
    void iniciar();
    void confirmar();
    // A statement without a cursor, in the running transaction.
    void ejecutar(const std::string& sql);
    // Prepares and opens the select, fetches up to `maximo` rows (all when
    // negative) into one buffer; returns how many came.
    long leer(const std::string& sql, long maximo = -1);
    // Whole-row bytes of the last select's message (its raw size per row).
    unsigned largoFila() const { return largoFila_; }

private:
    Firebird::IMaster* master_;
    Firebird::IStatus* status_;
    Firebird::IAttachment* att_ = nullptr;
    Firebird::ITransaction* tra_ = nullptr;
    std::vector<unsigned char> buffer_;
    unsigned largoFila_ = 0;
};
