/*
 * Provides the out-of-line parts of the raw record copy. skipValue steps over values in text
 * already known to be valid JSON. passPlainAnyMap checks that a map of Any is already in the exact
 * form the writer would produce. The per-thread scratch text and piece list are reused from record
 * to record, and their callers clear or trim them.
 */
#include "wire/raw_copy.h"

#include <algorithm>

namespace quillmar::wire::rawcopy {


// Tracks bracket depth so a container is passed whole, while a string or scalar leaves depth at 0
// and ends the loop after one value. Inside a string, any stop that is not a quote is treated as
// an escape and skipped together with the next byte, so \" does not end the string.
void skipValue(Cursor& c) {
    int depth = 0;
    do {
        if (c.p >= c.end) return;
        switch (*c.p) {
            case '"':
                ++c.p;
                for (;;) {
                    c.p = findStringSpecial<false>(c.p, c.end);
                    if (c.p >= c.end) return;
                    if (*c.p == '"') break;
                    c.p += 2;
                }
                ++c.p;
                break;
            case '{':
            case '[': ++depth; ++c.p; break;
            case '}':
            case ']': --depth; ++c.p; break;
            case ',':
            case ':':
            case ' ':
            case '\n':
            case '\r':
            case '\t': ++c.p; break;
            default: (void)passScalar(c);
        }
    } while (depth > 0);
}

// Keys have to be strictly increasing in byte order, so unsorted keys fail, and so do repeats such
// as "a" then "a". Nested objects and arrays also fail.
bool passPlainAnyMap(Cursor& c, bool htmlSafe) {
    ++c.p;
    std::string_view previous;
    for (bool first = true;; first = false) {
        if (!c.at('"')) return false;
        const char* keyStart = c.p + 1;
        if (!passPlainString(c, htmlSafe)) return false;
        // The key excludes both quotes, because c.p now sits just past the closing quote.
        const std::string_view key(keyStart, static_cast<size_t>(c.p - 1 - keyStart));
        // names with escapes are read by the matching rules
        if (key.find('\\') != std::string_view::npos) return false;
        if (!first && !(previous < key)) return false;
        previous = key;
        if (!c.at(':')) return false;
        ++c.p;
        if (c.at('"')) {
            if (!passPlainString(c, htmlSafe)) return false;
        } else if (c.at('{') || c.at('[')) {
            return false;
        } else {
            // An Any holds numbers as doubles: a whole number of up to 15
            // digits reads and writes back as it was written.
            const std::string_view scalar = passScalar(c);
            if (scalar != "true" && scalar != "false" && scalar != "null" && !isPlainInteger(scalar, 15)) return false;
        }
        if (c.at('}')) {
            ++c.p;
            return true;
        }
        if (!c.at(',')) return false;
        ++c.p;
    }
}

void ScratchText::grow(size_t needed) {
    // Grows to at least double the old capacity, with a 64 KiB floor, so repeated appends stay
    // cheap. For example, a first need of 10 bytes allocates 65536.
    const size_t capacity = std::max<size_t>({needed, 2 * capacity_, 64 * 1024});
    auto data = std::make_unique<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

ScratchText& scratchText() {
    static thread_local ScratchText text;
    return text;
}

std::vector<Piece>& listPieces() {
    static thread_local std::vector<Piece> pieces;
    return pieces;
}

}  // namespace quillmar::wire::rawcopy
