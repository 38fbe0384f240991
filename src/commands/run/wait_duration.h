#pragma once
// --wait of `run`: how long the backend is given to process a trace.
#include <string_view>

#include "util/result.h"

namespace quillmar::commands {

inline constexpr int kMaxWaitSeconds = 3600;

// Whole seconds and minutes, alone or combined: "30s", "2m", "1m30s". From
// 1 second to an hour.
Result<int> parseWaitDuration(std::string_view text);

}  // namespace quillmar::commands
