#include "util/library_symbols.h"

#include <fmt/format.h>

namespace quillmar {

Result<void*> openLibrary(const std::string& name, std::string_view neededFor) {
    // Lazy binding, as when a program links the library: functions of the
    // library and of its dependencies that are never called are never bound
    // (for libcurl's two dozen libraries that is a sixth of the loading
    // time). Libraries linked for immediate binding keep it; the entry
    // points the program uses are resolved by LibrarySymbols before use.
    void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        return Error{fmt::format("Cannot load {}, {}: {}", name, neededFor, reason != nullptr ? reason : "unknown error")};
    }
    return library;
}

Status LibrarySymbols::complete(std::string_view libraryName) {
    if (missing_ == nullptr) return success();
    dlclose(library_);
    return Error{fmt::format("Cannot use {}: it lacks the function {}", libraryName, missing_)};
}

}  // namespace quillmar
