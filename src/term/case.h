#pragma once
#include <string>
#include <string_view>

namespace quillmar::term {

// Full Unicode upper-casing (one code point to one code point); invalid
// UTF-8 bytes are kept as they are.
std::string toUpperCase(std::string_view text);

}  // namespace quillmar::term
