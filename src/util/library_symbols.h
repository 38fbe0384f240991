#pragma once
// Entry points of a library opened with dlopen, resolved into a table of
// function pointers (the libraries loaded on first use: libcurl, libjq).
#include <dlfcn.h>

namespace quillmar {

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

private:
    void* library_;
    const char* missing_ = nullptr;
};

}  // namespace quillmar
