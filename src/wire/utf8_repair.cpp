/*
 * Checks and repairs UTF-8 through decodeRune, which marks an invalid sequence with a negative
 * code point and gives, in either case, the length to step over. ASCII bytes are handled without
 * it.
 */
#include "wire/utf8_repair.h"

#include "term/utf8.h"

namespace quillmar::wire {

namespace {
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";
}

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const DecodedRune rune = decodeRune(text, i);
        if (rune.codePoint < 0) return false;
        i += rune.length;
    }
    return true;
}

std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        const DecodedRune rune = decodeRune(text, i);
        if (rune.codePoint < 0) {
            out += replacementCharacter;
        } else {
            out.append(text.substr(i, rune.length));
        }
        // The step is rune.length for a replaced sequence too, so decodeRune's length sets how
        // many bytes one U+FFFD stands for.
        i += rune.length;
    }
    return out;
}

}  // namespace quillmar::wire
