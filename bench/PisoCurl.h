/*
 * Does HTTP GETs and SOAP POSTs through one libcurl easy handle kept for the object's lifetime.
 * Every response body lands in one member string, which each request clears and returns by
 * reference, so that reference holds only until the next request.
 */
#pragma once
// The network half of the floors: one libcurl handle whose connection is
// reused for every exchange, bodies kept in one string.
#include <curl/curl.h>

#include <string>

class PisoCurl {
public:
    PisoCurl() : curl_(curl_easy_init()) {
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &PisoCurl::escribir);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &cuerpo_);
    }
    ~PisoCurl() { curl_easy_cleanup(curl_); }
    PisoCurl(const PisoCurl&) = delete;
    PisoCurl& operator=(const PisoCurl&) = delete;

    const std::string& pedir(const std::string& url) {
        cuerpo_.clear();
        // Switches the handle back to GET and drops any header list, since options set by an
        // earlier enviar stay on the handle.
        curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        comprobar(curl_easy_perform(curl_));
        return cuerpo_;
    }

    const std::string& enviar(const std::string& url, const std::string& accion, const std::string& cuerpo) {
        cuerpo_.clear();
        curl_slist* cabeceras = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
        cabeceras = curl_slist_append(cabeceras, ("SOAPAction: \"" + accion + "\"").c_str());
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_POST, 1L);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, cuerpo.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, long(cuerpo.size()));
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, cabeceras);
        const CURLcode r = curl_easy_perform(curl_);
        // The option is cleared before the list is freed, so the handle never keeps a pointer to
        // freed memory. The result is checked only afterwards, so the list is freed even when the
        // transfer failed.
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(cabeceras);
        comprobar(r);
        return cuerpo_;
    }

private:
    // Returning the full t*n tells libcurl that every byte was taken; any other count stops the
    // transfer.
    static size_t escribir(char* d, size_t t, size_t n, void* s) {
        static_cast<std::string*>(s)->append(d, t * n);
        return t * n;
    }
    static void comprobar(CURLcode r);
    CURL* curl_;
    std::string cuerpo_;
};

#include <stdexcept>
inline void PisoCurl::comprobar(CURLcode r) {
    if (r != CURLE_OK) throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(r));
}
