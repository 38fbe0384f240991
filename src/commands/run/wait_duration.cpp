/*
 * Parses a --wait value into whole seconds. It reads number and unit pairs from left to right and
 * sums them. Anything other than digits followed by s or m is rejected, and the total is capped at
 * kMaxWaitSeconds.
 */
#include "commands/run/wait_duration.h"

#include <fmt/format.h>

namespace quillmar::commands {

Result<int> parseWaitDuration(std::string_view text) {
    const Error invalid{fmt::format("invalid --wait \"{}\": expected a duration such as 30s, 2m or 1m30s", text)};
    if (text.empty()) return invalid;
    long long seconds = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t digits = 0;
        long long amount = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
            // The check runs before each further digit, so a long run of digits fails here instead
            // of overflowing amount.
            if (amount > kMaxWaitSeconds) return Error{fmt::format("invalid --wait \"{}\": at most 60m", text)};
            amount = amount * 10 + (rest[digits] - '0');
            ++digits;
        }
        // No digits, or digits with no unit after them (such as "30"), is malformed.
        if (digits == 0 || digits == rest.size()) return invalid;
        const char unit = rest[digits];
        // This catches "1ms" before its m is taken as minutes.
        if (rest.substr(digits).starts_with("ms")) return invalid;  // the polls are a second apart
        if (unit == 'm') amount *= 60;
        else if (unit != 's') return invalid;
        seconds += amount;
        if (seconds > kMaxWaitSeconds) return Error{fmt::format("invalid --wait \"{}\": at most 60m", text)};
        // For "1m30s", the first pass adds 60 and leaves "30s"; the second adds 30, for a total of
        // 90.
        rest.remove_prefix(digits + 1);
    }
    // "0s" and "0m" parse, but their total of 0 is refused here.
    if (seconds < 1) return Error{fmt::format("invalid --wait \"{}\": at least 1s", text)};
    return static_cast<int>(seconds);
}

}  // namespace quillmar::commands
