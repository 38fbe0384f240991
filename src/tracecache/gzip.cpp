#include "tracecache/gzip.h"

#include <climits>
#include <zlib.h>

namespace quillmar::tracecache {

namespace {

// windowBits 15 with 16 added: write or expect a gzip header and trailer
// instead of the zlib ones.
constexpr int kGzipWindowBits = 15 + 16;

Error zlibError(const char* operation, const z_stream& stream, int code) {
    std::string text = std::string("gzip: ") + operation + ": ";
    text += stream.msg ? stream.msg : zError(code);
    return Error{text};
}

}  // namespace

Result<std::string> gzipCompress(std::string_view data) {
    if (data.size() > UINT_MAX) return Error{"gzip: body too large"};
    z_stream stream{};
    int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) return zlibError("compress", stream, code);

    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    code = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (code != Z_STREAM_END) return zlibError("compress", stream, code);
    return out;
}

Result<std::string> gzipDecompress(std::string_view data) {
    z_stream stream{};
    int code = inflateInit2(&stream, kGzipWindowBits);
    if (code != Z_OK) return zlibError("decompress", stream, code);

    std::string out;
    char buffer[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        code = inflate(&stream, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END) {
            Error error = code == Z_BUF_ERROR ? Error{"gzip: decompress: unexpected end of data"}
                                              : zlibError("decompress", stream, code);
            inflateEnd(&stream);
            return error;
        }
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (code != Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

}  // namespace quillmar::tracecache
