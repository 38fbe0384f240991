#pragma once
// gzip framing (RFC 1952) for cached bodies.
#include <string>
#include <string_view>

#include "util/result.h"

namespace quillmar::tracecache {

// Compresses at zlib's default level.
Result<std::string> gzipCompress(std::string_view data);

// Decompresses one gzip member; damaged or truncated data is an error.
Result<std::string> gzipDecompress(std::string_view data);

}  // namespace quillmar::tracecache
