#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar::wire {

// The length of the valid UTF-8 sequence starting at text[offset], or 0 when
// that byte does not start one (overlong forms, surrogates and values above
// U+10FFFF are invalid). Sets codePoint for a valid sequence.
size_t utf8SequenceLength(std::string_view text, size_t offset, char32_t& codePoint);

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

}  // namespace quillmar::wire
