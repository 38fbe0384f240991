#pragma once
// zlib is loaded with dlopen the first time a cache entry is compressed or a
// gzip stream needs more than libdeflate's one pass: the system's shared
// zlib, the one its security updates reach, and nothing at start-up.
#include <zlib.h>

#include "util/result.h"

namespace quillmar::tracecache {

// The zlib entry points the cache uses (deflateInit2 and inflateInit2 are
// macros over the versioned functions).
struct ZlibApi {
    decltype(&::deflateInit2_) deflateInit2_ = nullptr;
    decltype(&::deflateBound) deflateBound = nullptr;
    decltype(&::deflate) deflate = nullptr;
    decltype(&::deflateEnd) deflateEnd = nullptr;
    decltype(&::inflateInit2_) inflateInit2_ = nullptr;
    decltype(&::inflate) inflate = nullptr;
    decltype(&::inflateEnd) inflateEnd = nullptr;
    decltype(&::zError) zError = nullptr;
};

inline constexpr const char* kZlibLibraryName = "libz.so.1";

// The process-wide zlib, loaded on the first call; a failure to load is
// remembered and returned again on later calls.
Result<const ZlibApi*> loadZlib();

}  // namespace quillmar::tracecache
