#include "term/width.h"

#include <utf8proc.h>

#include "util/utf8.h"

namespace quillmar::term {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

// Returns the offset just past the escape sequence starting at `start`
// (which holds ESC). Unterminated sequences run to the end of the text.
size_t skipEscapeSequence(std::string_view text, size_t start) {
    size_t i = start + 1;
    if (i >= text.size()) return i;
    const char kind = text[i++];
    if (kind == '[') {
        // CSI: parameter and intermediate bytes, then one final byte 0x40-0x7E.
        while (i < text.size()) {
            const auto byte = static_cast<unsigned char>(text[i++]);
            if (byte >= 0x40 && byte <= 0x7E) break;
        }
        return i;
    }
    if (kind == ']') {
        // OSC: ends with BEL or with ESC backslash.
        while (i < text.size()) {
            if (text[i] == kBel) return i + 1;
            if (text[i] == kEsc && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
            ++i;
        }
        return i;
    }
    return i;  // two-byte escape such as ESC \ or ESC 7
}

}  // namespace

size_t visibleWidth(std::string_view text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == kEsc) {
            i = skipEscapeSequence(text, i);
            continue;
        }
        const DecodedRune rune = decodeRune(text, i);
        if (rune.codePoint < 0) {
            width += 1;
        } else {
            const int w = utf8proc_charwidth(rune.codePoint);
            if (w > 0) width += static_cast<size_t>(w);
        }
        i += rune.length;
    }
    return width;
}

size_t codePointCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += decodeRune(text, i).length) ++count;
    return count;
}

}  // namespace quillmar::term
