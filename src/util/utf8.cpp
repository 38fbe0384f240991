/*
 * Checks and repairs UTF-8 text for display. decodeRune is the one decoder: it accepts only
 * well-formed sequences, without overlong forms, surrogates or code points above U+10FFFF. It
 * reports a bad byte as code point -1 with length 1, so callers step past one byte and
 * resynchronize. isValidUtf8 and isDisplayable answer yes or no and skip eight-byte words of plain
 * ASCII before decoding. repairUtf8 and displayableText copy the text and put U+FFFD where their
 * checks reject it.
 */
#include "util/utf8.h"

#include <cstdint>
#include <cstring>

#include <string>

namespace quillmar {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

bool isControl(int32_t codePoint) {
    // Control means C0 except line feed and tab, plus DEL and the C1 range; carriage return counts
    // as control.
    return (codePoint < 0x20 && codePoint != '\n' && codePoint != '\t') || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

DecodedRune decodeRune(std::string_view text, size_t offset) {
    // offset must be below text.size(), since the lead byte is read before any length check.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const size_t available = text.size() - offset;
    const unsigned char lead = byte(0);
    const DecodedRune invalid{-1, 1};

    if (lead < 0x80) return {lead, 1};

    size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    int32_t value = 0;
    // C0 and C1 could only start overlong two-byte forms, and F5 to FF start nothing valid, so
    // both fall through to invalid.
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
        value = lead & 0x1F;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;   // overlong
        if (lead == 0xED) secondHigh = 0x9F;  // surrogates
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;   // overlong
        if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
    } else {
        return invalid;
    }
    // A sequence cut off by the end of the text is rejected, and its bytes are then rejected one
    // at a time.
    if (available < length) return invalid;
    // Only the second byte's allowed range depends on the lead byte; the narrowed ranges reject
    // overlong forms, surrogates and values above U+10FFFF.
    if (!inRange(byte(1), secondLow, secondHigh)) return invalid;
    // For C3 A9, the lead gives bits 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (byte(1) & 0x3F);
    for (size_t i = 2; i < length; ++i) {
        if (!inRange(byte(i), 0x80, 0xBF)) return invalid;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return {value, length};
}

void appendCodePoint(std::string& out, int32_t cp) {
    // Encodes in one to four bytes by size: 0xE9 gives C3 A9, which decodeRune reads back.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // Eight ASCII bytes at a time: most of a large document is ASCII.
        uint64_t word;
        if (text.size() - i >= sizeof word) {
            // memcpy reads the word without an aligned load; if no byte has its high bit set, all
            // eight bytes are ASCII.
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += sizeof word;
                continue;
            }
        }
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
        const DecodedRune rune = decodeRune(text, i);
        // Each rejected byte gets its own U+FFFD: a cut-off E2 82 at the end turns into two.
        if (rune.codePoint < 0) {
            out += replacementCharacter;
        } else {
            out.append(text.substr(i, rune.length));
        }
        i += rune.length;
    }
    return out;
}

bool isDisplayable(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // Eight printable ASCII bytes at a time: no byte below 0x20, none at 0x7F or above.
        uint64_t word;
        if (text.size() - i >= sizeof word) {
            constexpr uint64_t ones = 0x0101010101010101ULL;
            constexpr uint64_t highBits = 0x8080808080808080ULL;
            std::memcpy(&word, text.data() + i, sizeof word);
            // The first test flags bytes below 0x20. The second flags 0x7F, which +1 turns into
            // 0x80, and any byte with its high bit set. A word that trips either test is checked
            // one byte at a time below.
            const bool control = ((word - 0x20 * ones) & ~word & highBits) != 0;
            const bool deleteOrHigh = ((word | (word + ones)) & highBits) != 0;
            if (!control && !deleteOrHigh) {
                i += sizeof word;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        // Printable ASCII passes here; everything else, including line feed and tab, goes through
        // decodeRune and isControl.
        if (byte >= 0x20 && byte < 0x7F) {
            ++i;
            continue;
        }
        const DecodedRune rune = decodeRune(text, i);
        if (rune.codePoint < 0 || isControl(rune.codePoint)) return false;
        i += rune.length;
    }
    return true;
}

std::string displayableText(std::string_view text) {
    std::string out;
    // The 16 spare bytes leave room for a few replacements, each of which puts three bytes in
    // place of one.
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size();) {
        const DecodedRune rune = decodeRune(text, i);
        // A carriage return before a line feed is dropped, so "\r\n" comes out as "\n"; a lone one
        // is replaced like any other control character.
        if (rune.codePoint == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (rune.codePoint < 0 || isControl(rune.codePoint)) {
            out += replacementCharacter;
        } else {
            out.append(text.substr(i, rune.length));
        }
        i += rune.length;
    }
    return out;
}

}  // namespace quillmar
