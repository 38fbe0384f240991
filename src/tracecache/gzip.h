#pragma once
// gzip framing (RFC 1952) for cached bodies.
#include <string>
#include <string_view>

#include "util/result.h"

namespace quillmar::tracecache {

// Compresses at zlib's default level.
Result<std::string> gzipCompress(std::string_view data);

// Decompresses one gzip member; damaged or truncated data is an error.
// `padding` bytes of spare capacity follow the result when the size is known
// up front (a parser that reads past the end needs them).
Result<std::string> gzipDecompress(std::string_view data, size_t padding = 0);

}  // namespace quillmar::tracecache
