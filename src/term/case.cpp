/*
 * Upper-cases UTF-8 text one decoded rune at a time with utf8proc.
 */
#include "term/case.h"

#include <utf8proc.h>

#include "util/utf8.h"

namespace quillmar::term {

std::string toUpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const DecodedRune rune = decodeRune(text, i);
        // An undecodable position copies the single byte text[i], then skips rune.length bytes.
        if (rune.codePoint < 0) {
            out += text[i];
        } else {
            appendCodePoint(out, utf8proc_toupper(rune.codePoint));
        }
        i += rune.length;
    }
    return out;
}

}  // namespace quillmar::term
