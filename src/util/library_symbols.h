#pragma once
// Libraries loaded with dlopen on first use (libcurl, libjq, libcrypto, zlib,
// SQLite): opening one, and resolving its entry points into a table of
// function pointers.
#include <dlfcn.h>

#include <string>
#include <string_view>

#include "util/result.h"

namespace quillmar {

// Opens a library by its file name. The error names the library, says what it
// is needed for (`neededFor`, such as "which the trace cache needs") and gives
// the loader's reason.
Result<void*> openLibrary(const std::string& name, std::string_view neededFor);

class LibrarySymbols {
public:
    explicit LibrarySymbols(void* library) : library_(library) {}

    // Points `target` at `symbol`; after the first symbol that is missing,
    // nothing more is resolved.
    template <class Function>
    void need(const char* symbol, Function& target) {
        if (missing_ != nullptr) return;
        void* address = dlsym(library_, symbol);
        if (address == nullptr) {
            missing_ = symbol;
            return;
        }
        target = reinterpret_cast<Function>(address);
    }

    // The first symbol the library lacks, or nullptr.
    const char* missing() const { return missing_; }

    // Success when every symbol was found; otherwise closes the library and
    // names the first function `libraryName` lacks.
    Status complete(std::string_view libraryName);

private:
    void* library_;
    const char* missing_ = nullptr;
};

}  // namespace quillmar
