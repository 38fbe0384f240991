#pragma once
// libcurl is not linked into the program: it is loaded with dlopen on the
// first request, so commands that never reach the backend never load it.
#include <curl/curl.h>

#include <string>

#include "util/result.h"

namespace quillmar::backend::http {

// The few libcurl entry points the HTTP client uses.
struct CurlApi {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* handle) = nullptr;
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    void (*easyReset)(CURL* handle) = nullptr;
    void (*easyCleanup)(CURL* handle) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;
};

// The library name loaded by curlApi().
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

// Loads the named library, resolves every entry point and runs
// curl_global_init. The library stays loaded for the rest of the process.
Result<CurlApi> loadCurlLibrary(const std::string& libraryName);

// The process-wide libcurl, loaded on the first call; a failure to load is
// remembered and returned again on later calls.
Result<const CurlApi*> curlApi();

}  // namespace quillmar::backend::http
