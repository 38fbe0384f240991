#pragma once
// The one UTF-8 decoder, and the text rules built on it: validation, repair
// and what may reach a terminal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// One decoded unit of a byte string: a code point, or a single invalid byte
// (codePoint < 0, length 1). Overlong forms, surrogates and values above
// U+10FFFF are invalid.
struct DecodedRune {
    int32_t codePoint;
    size_t length;
};

DecodedRune decodeRune(std::string_view text, size_t offset);

// Appends the UTF-8 encoding of a valid code point.
void appendCodePoint(std::string& out, int32_t codePoint);

bool isValidUtf8(std::string_view text);

// Replaces every byte that does not start a valid UTF-8 sequence with U+FFFD.
std::string repairUtf8(std::string_view text);

// Whether the text can be shown on a terminal as it is: valid UTF-8 without
// control characters other than line feed and tab (C0, DEL, U+0080-U+009F).
bool isDisplayable(std::string_view text);

// The text with every invalid byte and every control character but line feed
// and tab replaced by U+FFFD; a carriage return right before a line feed is
// dropped. Text received from elsewhere goes through this before it can reach
// a terminal, so that it never carries escape sequences of its own.
std::string displayableText(std::string_view text);

}  // namespace quillmar
