#pragma once
#include <cstddef>
#include <string_view>

namespace quillmar::term {

// Terminal columns a text occupies: escape sequences (CSI styling, OSC
// hyperlinks) take none, East Asian wide characters take two, combining
// marks none, and each invalid UTF-8 byte one.
size_t visibleWidth(std::string_view text);

// Number of code points; each invalid UTF-8 byte counts as one.
size_t codePointCount(std::string_view text);

}  // namespace quillmar::term
