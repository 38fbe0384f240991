#include "backend/curl_loader.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include "util/library_symbols.h"

namespace quillmar::backend::http {

Result<CurlApi> loadCurlLibrary(const std::string& libraryName) {
    void* library = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        return Error{fmt::format("Cannot load {}, which is needed to reach the backend: {}", libraryName,
                                 reason != nullptr ? reason : "unknown error")};
    }

    CurlApi api;
    LibrarySymbols symbols(library);
    symbols.need("curl_global_init", api.globalInit);
    symbols.need("curl_easy_init", api.easyInit);
    symbols.need("curl_easy_setopt", api.easySetopt);
    symbols.need("curl_easy_perform", api.easyPerform);
    symbols.need("curl_easy_getinfo", api.easyGetinfo);
    symbols.need("curl_easy_reset", api.easyReset);
    symbols.need("curl_easy_strerror", api.easyStrerror);
    symbols.need("curl_slist_append", api.slistAppend);
    symbols.need("curl_slist_free_all", api.slistFreeAll);
    if (const char* missing = symbols.missing()) {
        dlclose(library);
        return Error{fmt::format("Cannot use {}: it lacks the function {}", libraryName, missing)};
    }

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
