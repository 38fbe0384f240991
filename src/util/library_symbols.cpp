#include "util/library_symbols.h"

#include <fmt/format.h>

namespace quillmar {

Result<void*> openLibrary(const std::string& name, std::string_view neededFor) {
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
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
