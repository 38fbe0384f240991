#include "backend/curl_loader.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace quillmar::backend::http {

namespace {

template <class Function>
bool resolve(void* library, const char* symbol, Function& target) {
    void* address = dlsym(library, symbol);
    if (address == nullptr) return false;
    target = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

Result<CurlApi> loadCurlLibrary(const std::string& libraryName) {
    void* library = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        return Error{fmt::format("Cannot load {}, which is needed to reach the backend: {}", libraryName,
                                 reason != nullptr ? reason : "unknown error")};
    }

    CurlApi api;
    const char* missing = nullptr;
    auto need = [&](const char* symbol, auto& target) {
        if (missing == nullptr && !resolve(library, symbol, target)) missing = symbol;
    };
    need("curl_global_init", api.globalInit);
    need("curl_easy_init", api.easyInit);
    need("curl_easy_setopt", api.easySetopt);
    need("curl_easy_perform", api.easyPerform);
    need("curl_easy_getinfo", api.easyGetinfo);
    need("curl_easy_reset", api.easyReset);
    need("curl_easy_strerror", api.easyStrerror);
    need("curl_slist_append", api.slistAppend);
    need("curl_slist_free_all", api.slistFreeAll);
    if (missing != nullptr) {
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
