/*
 * Resolves the zlib functions the gzip code calls from the system's shared zlib at run time. A
 * function-local static loads it on the first loadZlib() call, so later calls get a pointer to the
 * same table, or the same error, for the rest of the process.
 */
#include "tracecache/zlib_library.h"

#include "util/library_symbols.h"

namespace quillmar::tracecache {

namespace {

Result<ZlibApi> loadZlibLibrary() {
    Result<void*> library = openLibrary(kZlibLibraryName, "which the trace cache needs");
    if (!library) return library.error();
    ZlibApi api;
    LibrarySymbols symbols(library.value());
    symbols.need("deflateInit2_", api.deflateInit2_);
    symbols.need("deflateBound", api.deflateBound);
    symbols.need("deflate", api.deflate);
    symbols.need("deflateEnd", api.deflateEnd);
    symbols.need("inflateInit2_", api.inflateInit2_);
    symbols.need("inflate", api.inflate);
    symbols.need("inflateEnd", api.inflateEnd);
    symbols.need("zError", api.zError);
    if (Status complete = symbols.complete(kZlibLibraryName); !complete) return complete.error();
    return api;
}

}  // namespace

Result<const ZlibApi*> loadZlib() {
    static const Result<ZlibApi> library = loadZlibLibrary();
    if (!library) return library.error();
    return &library.value();
}

}  // namespace quillmar::tracecache
