/*
 * Turns the gap between two UTC times into a phrase such as "3 hours ago" or "1 day from now". The
 * gap is taken in nanoseconds, made absolute and matched against an ascending table of thresholds;
 * the sign only picks the suffix.
 */
#include "commands/relative_time.h"
#include "commands/layers.h"

#include <cstdint>
#include <fmt/format.h>

namespace quillmar::commands {

namespace {

// All units are nanoseconds; a month is 30 days, and a year is 12 such months, or 360 days.
constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kWeek = 7 * kDay;
constexpr int64_t kMonth = 30 * kDay;
constexpr int64_t kYear = 12 * kMonth;

// Nanoseconds between the two; wide enough for any year the backend sends.
__int128 difference(const UtcTime& time, const UtcTime& now) {
    // Widening before the multiply keeps seconds times 10^9 from overflowing 64 bits for distant
    // times.
    return (static_cast<__int128>(time.unixSeconds) - now.unixSeconds) * kSecond + (time.nanos - now.nanos);
}

std::string phrase(__int128 d) {
    struct Row {
        __int128 below;
        const char* fixed;  // nullptr: the count of `unit` and its plural name
        int64_t unit;
        const char* plural;
    };
    static const Row rows[] = {
        {2 * kSecond, "1 second", 0, nullptr},     {kMinute, nullptr, kSecond, "seconds"},
        {2 * kMinute, "1 minute", 0, nullptr},     {kHour, nullptr, kMinute, "minutes"},
        {2 * kHour, "1 hour", 0, nullptr},         {kDay, nullptr, kHour, "hours"},
        {2 * kDay, "1 day", 0, nullptr},           {kWeek, nullptr, kDay, "days"},
        {2 * kWeek, "1 week", 0, nullptr},         {kMonth, nullptr, kWeek, "weeks"},
        {2 * kMonth, "1 month", 0, nullptr},       {kYear, nullptr, kMonth, "months"},
        {18 * kMonth, "1 year", 0, nullptr},       {2 * kYear, "2 years", 0, nullptr},
        {37 * __int128{kYear}, nullptr, kYear, "years"},
    };
    for (const Row& row : rows) {
        // The first row whose bound exceeds d wins: with d = 3 hours, the 2-hour row is passed and
        // the 1-day row gives "3 hours".
        if (d >= row.below) continue;
        if (row.fixed) return row.fixed;
        // The count truncates: 59.9 seconds gives "59 seconds", while 119 seconds is caught by the
        // 2-minute row as "1 minute".
        return fmt::format("{} {}", static_cast<int64_t>(d / row.unit), row.plural);
    }
    return "a long while";
}

}  // namespace

std::string formatRelativeTime(const UtcTime& time, const UtcTime& now) {
    const __int128 signedDifference = difference(time, now);
    const __int128 d = signedDifference < 0 ? -signedDifference : signedDifference;
    // Gaps under one second read "now" in either direction.
    if (d < kSecond) return "now";
    return phrase(d) + (signedDifference <= 0 ? " ago" : " from now");
}

std::string formatRelativeTime(const UtcTime& time) { return formatRelativeTime(time, nowUtc()); }

}  // namespace quillmar::commands
