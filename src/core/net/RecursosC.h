#pragma once
// Owners for the handles of the C libraries the client uses, so that no path
// (exception included) leaks one.
#include <curl/curl.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

#include <memory>

template <auto Liberar> struct CFree {
    template <class T> void operator()(T* p) const noexcept {
        if (p) Liberar(p);
    }
};

// xmlFree is a pointer variable that libxml2 may swap, not a function, so it
// cannot be a template argument.
struct XmlFree {
    void operator()(void* p) const noexcept {
        if (p) xmlFree(p);
    }
};

using CurlHandle = std::unique_ptr<CURL, CFree<curl_easy_cleanup>>;
using CurlLista = std::unique_ptr<curl_slist, CFree<curl_slist_free_all>>;
using XmlDoc = std::unique_ptr<xmlDoc, CFree<xmlFreeDoc>>;
using XmlCadena = std::unique_ptr<xmlChar, XmlFree>;
using XmlBuffer = std::unique_ptr<xmlBuffer, CFree<xmlBufferFree>>;
