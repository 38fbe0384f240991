#include "backend/curl_loader.h"

#include <fmt/format.h>

#include <cstdint>
#include <system_error>
#include <thread>

#include "util/library_symbols.h"

namespace quillmar::backend::http {

namespace {

// libcurl's TLS library, which curl_global_init initialises.
constexpr const char* kSslLibraryName = "libssl.so.3";

// curl_global_init initialises OpenSSL (reading its configuration file,
// loading its error strings), a sixth of the time to the first request, and
// only after the loader has bound all of libcurl's libraries. Loaded first,
// OpenSSL is initialised on a thread of its own while the loader binds the
// others, as libcurl would initialise it (OpenSSL loads its configuration
// unless told not to); libcurl's own call then finds that done. Without
// libssl.so.3 nothing is started and libcurl does it all.
std::thread startSslInitialisation() {
    void* ssl = dlopen(kSslLibraryName, RTLD_LAZY | RTLD_LOCAL);
    if (ssl == nullptr) return {};
    using InitSsl = int (*)(std::uint64_t options, const void* settings);
    auto initSsl = reinterpret_cast<InitSsl>(dlsym(ssl, "OPENSSL_init_ssl"));
    if (initSsl == nullptr) return {};
    try {
        return std::thread([initSsl] { (void)initSsl(0, nullptr); });
    } catch (const std::system_error&) {
        return {};
    }
}

}  // namespace

Result<CurlApi> loadCurlLibrary(const std::string& libraryName) {
    std::thread sslInitialisation = startSslInitialisation();
    Result<void*> library = openLibrary(libraryName, "which is needed to reach the backend");
    if (sslInitialisation.joinable()) sslInitialisation.join();
    if (!library) return library.error();

    CurlApi api;
    LibrarySymbols symbols(library.value());
    symbols.need("curl_global_init", api.globalInit);
    symbols.need("curl_easy_init", api.easyInit);
    symbols.need("curl_easy_setopt", api.easySetopt);
    symbols.need("curl_easy_perform", api.easyPerform);
    symbols.need("curl_easy_getinfo", api.easyGetinfo);
    symbols.need("curl_easy_reset", api.easyReset);
    symbols.need("curl_easy_cleanup", api.easyCleanup);
    symbols.need("curl_easy_strerror", api.easyStrerror);
    symbols.need("curl_slist_append", api.slistAppend);
    symbols.need("curl_slist_free_all", api.slistFreeAll);
    if (Status complete = symbols.complete(libraryName); !complete) return complete.error();

    if (CURLcode code = api.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return Error{fmt::format("Cannot initialise {}: {}", libraryName, api.easyStrerror(code))};
    }
    return api;
}

Result<const CurlApi*> curlApi() {
    static const Result<CurlApi> loaded = loadCurlLibrary(kCurlLibraryName);
    if (!loaded) return loaded.error();
    return &loaded.value();
}

}  // namespace quillmar::backend::http
