#include "backend/curl_loader.h"

#include <fmt/format.h>

#include "util/library_symbols.h"

namespace quillmar::backend::http {

Result<CurlApi> loadCurlLibrary(const std::string& libraryName) {
    Result<void*> library = openLibrary(libraryName, "which is needed to reach the backend");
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
