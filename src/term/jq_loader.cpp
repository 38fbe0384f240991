#include "term/jq_loader.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include "util/library_symbols.h"

#include <string>

namespace quillmar::term {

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
    LibrarySymbols symbols(library);
    symbols.need("jq_init", api.init);
    symbols.need("jq_set_error_cb", api.setErrorCallback);
    symbols.need("jq_compile", api.compile);
    symbols.need("jq_start", api.start);
    symbols.need("jq_next", api.next);
    symbols.need("jq_halted", api.halted);
    symbols.need("jq_get_error_message", api.haltMessage);
    symbols.need("jq_teardown", api.teardown);
    symbols.need("jv_parse_sized", api.parse);
    symbols.need("jv_copy", api.copy);
    symbols.need("jv_free", api.free);
    symbols.need("jv_get_kind", api.getKind);
    symbols.need("jv_invalid_has_msg", api.invalidHasMessage);
    symbols.need("jv_invalid_get_msg", api.invalidMessage);
    symbols.need("jv_string_value", api.stringValue);
    symbols.need("jv_string_length_bytes", api.stringLength);
    symbols.need("jv_dump_string", api.dumpString);
    if (const char* missing = symbols.missing()) {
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
