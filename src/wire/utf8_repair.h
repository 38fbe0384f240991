#pragma once
#include <string>
#include <string_view>

namespace quillmar::wire {

bool isValidUtf8(std::string_view text);

// Replaces every byte that does not start a valid UTF-8 sequence with U+FFFD.
std::string repairUtf8(std::string_view text);

}  // namespace quillmar::wire
