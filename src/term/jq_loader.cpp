#include "term/jq_loader.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <string>

namespace quillmar::term {

namespace {

template <class Function>
bool resolve(void* library, const char* symbol, Function& target) {
    void* address = dlsym(library, symbol);
    if (address == nullptr) return false;
    target = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

Result<JqApi> loadJqLibrary(std::span<const char* const> names) {
    if (names.empty()) return Error{"the jq library could not be loaded: no library name to try"};
    void* library = nullptr;
    const char* loadedName = nullptr;
    std::string firstFailure;
    for (const char* name : names) {
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) {
            loadedName = name;
            break;
        }
        const char* reason = dlerror();
        if (firstFailure.empty()) firstFailure = reason != nullptr ? reason : "unknown error";
    }
    // Only the first name's failure is shown: the others are fallbacks that
    // most machines lack anyway.
    if (library == nullptr) {
        return Error{fmt::format("the jq library ({}) could not be loaded: {}", names.front(), firstFailure)};
    }

    JqApi api;
    const char* missing = nullptr;
    auto need = [&](const char* symbol, auto& target) {
        if (missing == nullptr && !resolve(library, symbol, target)) missing = symbol;
    };
    need("jq_init", api.init);
    need("jq_set_error_cb", api.setErrorCallback);
    need("jq_compile", api.compile);
    need("jq_start", api.start);
    need("jq_next", api.next);
    need("jq_halted", api.halted);
    need("jq_get_error_message", api.haltMessage);
    need("jq_teardown", api.teardown);
    need("jv_parse_sized", api.parse);
    need("jv_copy", api.copy);
    need("jv_free", api.free);
    need("jv_get_kind", api.getKind);
    need("jv_invalid_has_msg", api.invalidHasMessage);
    need("jv_invalid_get_msg", api.invalidMessage);
    need("jv_string_value", api.stringValue);
    need("jv_string_length_bytes", api.stringLength);
    need("jv_dump_string", api.dumpString);
    if (missing != nullptr) {
        dlclose(library);
        return Error{fmt::format("the jq library ({}) cannot be used: it lacks the function {}", loadedName, missing)};
    }
    return api;
}

Result<const JqApi*> jqApi() {
    static const Result<JqApi> loaded = loadJqLibrary(kJqLibraryNames);
    if (!loaded) return loaded.error();
    return &loaded.value();
}

}  // namespace quillmar::term
