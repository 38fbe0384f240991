#pragma once
// Minimal UTF-8 decoding shared by the width, quoting and layout helpers.
#include <cstddef>
#include <cstdint>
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

}  // namespace quillmar
