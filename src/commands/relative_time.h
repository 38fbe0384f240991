#pragma once
// "3 hours ago", "1 day from now": how far a time lies from now, in the
// largest unit that fits.
#include <string>

#include "util/time.h"
#include "commands/layers.h"

namespace quillmar::commands {

std::string formatRelativeTime(const UtcTime& time, const UtcTime& now);
std::string formatRelativeTime(const UtcTime& time);  // relative to nowUtc()

}  // namespace quillmar::commands
