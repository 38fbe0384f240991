/*
 * Compresses cache bodies into one gzip member and decompresses them, with zlib and libdeflate
 * loaded at run time. Compression is a single deflate call into a buffer sized by deflateBound.
 * Decompression first tries one libdeflate pass into a buffer of the size the gzip trailer claims.
 * When that size is not believable or the pass falls short, the data goes to zlib's streaming
 * inflate, so zlib decides and words the damaged cases.
 */
#include "tracecache/gzip.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

#include <libdeflate.h>

#include "tracecache/zlib_library.h"

namespace quillmar::tracecache {

namespace {

// windowBits 15 with 16 added: write or expect a gzip header and trailer
// instead of the zlib ones.
constexpr int kGzipWindowBits = 15 + 16;

// Prefers the message zlib set on the stream, falling back to the library's generic text for the
// return code.
Error zlibError(const ZlibApi& zlib, const char* operation, const z_stream& stream, int code) {
    std::string text = std::string("gzip: ") + operation + ": ";
    text += stream.msg ? stream.msg : zlib.zError(code);
    return Error{text};
}

}  // namespace

Result<std::string> gzipCompress(std::string_view data) {
    // avail_in is a 32-bit uInt and the whole body is passed in one call, so a larger body cannot
    // be described to zlib.
    if (data.size() > UINT_MAX) return Error{"gzip: body too large"};
    Result<const ZlibApi*> loaded = loadZlib();
    if (!loaded) return loaded.error();
    const ZlibApi& zlib = *loaded.value();
    z_stream stream{};
    int code = zlib.deflateInit2_(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY,
                                  ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
    if (code != Z_OK) return zlibError(zlib, "compress", stream, code);

    // Left uninitialised: only the pages the compressed bytes reach are touched.
    const uLong bound = zlib.deflateBound(&stream, static_cast<uLong>(data.size()));
    std::unique_ptr<char[]> buffer(new char[bound]);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(buffer.get());
    stream.avail_out = static_cast<uInt>(bound);
    // With all input present and at least deflateBound bytes of room, one Z_FINISH call should end
    // the stream; any other return code is reported as an error.
    code = zlib.deflate(&stream, Z_FINISH);
    zlib.deflateEnd(&stream);
    if (code != Z_STREAM_END) return zlibError(zlib, "compress", stream, code);
    return std::string(buffer.get(), stream.total_out);
}

namespace {

// Deflate expands at most about 1032 to 1; a trailer claiming more is damaged.
constexpr uint64_t kMaxExpansion = 1032;
constexpr uint64_t kMaxDecompressed = uint64_t{1} << 30;

// The size the trailer gives (modulo 2^32), when it is believable.
std::optional<size_t> claimedSize(std::string_view data) {
    // A gzip member has at least a 10-byte header and an 8-byte trailer (CRC-32, then the size),
    // so shorter data cannot hold a trailer.
    if (data.size() < 18) return std::nullopt;
    const auto* tail = reinterpret_cast<const unsigned char*>(data.data() + data.size() - 4);
    const uint64_t size = tail[0] | (uint64_t{tail[1]} << 8) | (uint64_t{tail[2]} << 16) | (uint64_t{tail[3]} << 24);
    // Example: 100 bytes of gzip data may claim at most 103200 bytes, and no claim above 2^30 is
    // accepted, so a damaged trailer cannot make the fast path allocate a huge buffer.
    if (size > data.size() * kMaxExpansion || size > kMaxDecompressed) return std::nullopt;
    return static_cast<size_t>(size);
}

// One pass of libdeflate into a buffer of the claimed size; nothing when the
// data is not one plain gzip member of that size (zlib then decides).
std::optional<std::string> decompressKnownSize(std::string_view data) {
    const std::optional<size_t> size = claimedSize(data);
    if (!size) return std::nullopt;
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor) return std::nullopt;
    std::string out;
    out.resize(*size);
    size_t consumed = 0;
    size_t produced = 0;
    const libdeflate_result result = libdeflate_gzip_decompress_ex(decompressor.get(), data.data(), data.size(),
                                                                   out.data(), out.size(), &consumed, &produced);
    // Any libdeflate failure, including output larger than the claim, or any shortfall against the
    // claim, sends the data to zlib instead of being reported here.
    if (result != LIBDEFLATE_SUCCESS || produced != *size) return std::nullopt;
    return out;
}

Result<std::string> decompressStreaming(std::string_view data) {
    Result<const ZlibApi*> loaded = loadZlib();
    if (!loaded) return loaded.error();
    const ZlibApi& zlib = *loaded.value();
    z_stream stream{};
    int code = zlib.inflateInit2_(&stream, kGzipWindowBits, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
    if (code != Z_OK) return zlibError(zlib, "decompress", stream, code);

    std::string out;
    char buffer[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        code = zlib.inflate(&stream, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END) {
            // Each round starts with an empty 64 KiB output chunk, so Z_BUF_ERROR means inflate
            // could make no progress: the input ran out before the member ended.
            Error error = code == Z_BUF_ERROR ? Error{"gzip: decompress: unexpected end of data"}
                                              : zlibError(zlib, "decompress", stream, code);
            zlib.inflateEnd(&stream);
            return error;
        }
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (code != Z_STREAM_END);
    zlib.inflateEnd(&stream);
    return out;
}

}  // namespace

Result<std::string> gzipDecompress(std::string_view data) {
    if (auto fast = decompressKnownSize(data)) return std::move(*fast);
    return decompressStreaming(data);
}

}  // namespace quillmar::tracecache
