/*
 * Opens libjq at run time by trying library names in order and resolves each entry point into a
 * JqApi. jqApi keeps the outcome in a function-local static, so the loading happens once per
 * process.
 */
#include "term/jq_loader.h"


#include "util/library_symbols.h"

#include <string>

namespace quillmar::term {

Result<JqApi> loadJqLibrary(std::span<const char* const> names) {
    if (names.empty()) return Error{"Cannot load libjq, which --jq needs: no library name to try"};
    // Starts as an error with empty text, and only the first failed name's error replaces it.
    Result<void*> library = Error{""};
    const char* loadedName = nullptr;
    for (const char* name : names) {
        Result<void*> opened = openLibrary(name, "which --jq needs");
        if (opened) {
            library = opened;
            loadedName = name;
            break;
        }
        // Only the first name's failure is shown: the others are fallbacks
        // that most machines lack anyway.
        if (loadedName == nullptr && library.errorText().empty()) library = opened;
    }
    // If no name opened, the first name's failure is returned.
    if (!library) return library.error();

    JqApi api;
    // Missing symbols surface through complete, which is given the name that was opened.
    LibrarySymbols symbols(library.value());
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
    if (Status complete = symbols.complete(loadedName); !complete) return complete.error();
    return api;
}

Result<const JqApi*> jqApi() {
    // Initialised once, on the first call (thread-safe for a local static); a failure stays stored
    // for later calls.
    static const Result<JqApi> loaded = loadJqLibrary(kJqLibraryNames);
    if (!loaded) return loaded.error();
    return &loaded.value();
}

}  // namespace quillmar::term
