/*
 * Decodes and checks UTF-8 and prepares text for a terminal. utf8SequenceLength is the one
 * decoder: the checker, the repairer and the two terminal helpers all step through the text by the
 * length it returns, and treat 0 as one bad byte. A byte below 0x80 is a whole character, so the
 * loops skip the decoder for it where they can. Every replacement writes the same three-byte
 * U+FFFD.
 */
#include "wire/utf8.h"

namespace quillmar::wire {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool inRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

bool isControl(char32_t codePoint) {
    // C0 controls except line feed and tab, plus DEL and the C1 range 0x80-0x9F; carriage return
    // counts as a control here.
    return (codePoint < 0x20 && codePoint != '\n' && codePoint != '\t') || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

// Requires offset < text.size(), since the lead byte is read before any bounds check. The lead
// byte picks the length and its payload bits, the second byte's range shuts out the forms marked
// below, and each later byte must be a continuation 0x80-0xBF adding six bits. Example: C3 A9
// gives length 2 and value 0x03, then (0x03 << 6) | 0x29 = 0xE9.
size_t utf8SequenceLength(std::string_view text, size_t offset, char32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    char32_t value = 0;
    // 0xC0 and 0xC1 are left out: in two bytes they could only encode values below 0x80.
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
        return 0;
    }
    // Checked after the lead byte, so a truncated sequence at the end, such as E2 82 alone, gives
    // 0 instead of a read past the text.
    if (text.size() - offset < length) return 0;
    if (!inRange(byte(1), secondLow, secondHigh)) return 0;
    value = (value << 6) | (byte(1) & 0x3F);
    for (size_t i = 2; i < length; ++i) {
        if (!inRange(byte(i), 0x80, 0xBF)) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    codePoint = value;
    return length;
}

bool isValidUtf8(std::string_view text) {
    char32_t codePoint = 0;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t length = utf8SequenceLength(text, i, codePoint);
        // One bad byte anywhere makes the whole text invalid; an empty text is valid.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string repairUtf8(std::string_view text) {
    std::string out;
    // Each replaced byte grows from one byte to three, so 16 spare bytes cover eight replacements
    // before the string reallocates.
    out.reserve(text.size() + 16);
    char32_t codePoint = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8SequenceLength(text, i, codePoint);
        if (length == 0) {
            out += replacementCharacter;
            // Stepping one byte replaces each byte of a broken sequence on its own: E2 82 at the
            // end becomes two U+FFFD, since 0x82 starts nothing either.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

bool isDisplayable(std::string_view text) {
    char32_t codePoint = 0;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Printable ASCII skips the decoder; any other ASCII byte decodes as itself, so isControl
        // rejects CR, escape and the rest, and only LF and tab pass.
        if (byte >= 0x20 && byte < 0x7F) {
            ++i;
            continue;
        }
        const size_t length = utf8SequenceLength(text, i, codePoint);
        if (length == 0 || isControl(codePoint)) return false;
        i += length;
    }
    return true;
}

std::string displayableText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    char32_t codePoint = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8SequenceLength(text, i, codePoint);
        // A CR followed by LF is dropped, and the LF is copied on the next pass; a CR anywhere
        // else becomes U+FFFD below.
        if (length == 1 && codePoint == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        } else if (length == 0 || isControl(codePoint)) {
            out += replacementCharacter;
            // An invalid byte is replaced alone, but a valid control is replaced whole: C2 85
            // (U+0085) gives one U+FFFD for both bytes.
            i += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace quillmar::wire
