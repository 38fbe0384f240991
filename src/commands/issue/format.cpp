/*
 * Turns issue data into short text: times, value lists, and slow SQL query times. A query time is
 * read from the "duration" annotation in microseconds and shown in the largest unit that fits.
 * formatSlowSQLMicroseconds steps through ms, s, m, h and days. It passes minute-and-larger values
 * to formatWholeAndRest, which splits them into a whole unit and a rounded rest.
 */
#include "commands/issue/format.h"
#include "commands/layers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "util/decimal.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

std::optional<double> parseDuration(std::string_view text) {
    text = trimSpace(text);
    // After trimming, one leading plus sign is stripped before parsing, so "+1500" reads as 1500.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parseDecimal(text);
}

// "2 m 30 s": the whole larger unit and the rounded rest in the smaller one.
// A rest that rounds up to a whole larger unit is carried over (59.7 s of
// the third minute reads "3 m 0 s", not "2 m 60 s").
std::string formatWholeAndRest(double value, double factor, std::string_view unit, std::string_view restUnit) {
    double whole = std::floor(value);
    double rest = roundHalfAwayFromZero(factor * (value - whole));
    if (rest >= factor) {
        whole += 1;
        rest -= factor;
    }
    return fmt::format("{:.0f} {} {:.0f} {}", whole, unit, rest, restUnit);
}

}  // namespace

std::string formatIssueTime(const UtcTime& time) {
    if (time.isZero()) return "n/a";
    return formatUtc(time, "%Y-%m-%d %H:%M:%S UTC");
}

std::string formatIssueValues(std::vector<std::string> values) {
    if (values.empty()) return "n/a";
    // The vector is taken by value, so sorting does not change the caller's list.
    std::sort(values.begin(), values.end());
    return join(values, ", ");
}

std::optional<double> slowSQLDurationMicroseconds(const IssueAnnotations& annotations) {
    auto found = annotations.find("duration");
    if (found == annotations.end()) return std::nullopt;
    auto microseconds = parseDuration(found->second);
    // Negative values are rejected. Zero passes and is later shown as "- ms".
    if (!microseconds || *microseconds < 0) return std::nullopt;
    return microseconds;
}

std::optional<double> slowSQLQueryTimeMicroseconds(const IssueDetails& details) {
    // The latest occurrence's annotation wins. The group's own annotation is used only when the
    // latest has no usable duration.
    if (auto latest = slowSQLDurationMicroseconds(details.LatestOccurrence.Annotations)) return latest;
    return slowSQLDurationMicroseconds(details.Annotations);
}

std::string formatSlowSQLDuration(const IssueAnnotations& annotations) {
    auto microseconds = slowSQLDurationMicroseconds(annotations);
    return microseconds ? formatSlowSQLMicroseconds(*microseconds) : "n/a";
}

std::string formatSlowSQLMicroseconds(double microseconds) {
    static constexpr std::array<std::string_view, 5> units{"ms", "s", "m", "h", "days"};
    static constexpr std::array<double, 4> factors{1000, 60, 60, 24};

    // Worked example: 90e6 µs is 90000 ms. That exceeds 1000, giving 90 s (unit 1). 90 exceeds 60,
    // giving 1.5 m (unit 2). 1.5 stops the loop, and case 2 gives "1 m 30 s".
    double value = microseconds / 1000;
    if (value == 0) return "- ms";
    size_t unit = 0;
    // The comparison is strict, so exactly 1000 ms stays "1000 ms". fabs lets negative values
    // scale the same way as positive ones.
    while (unit < factors.size() && std::fabs(value) > factors[unit]) {
        value /= factors[unit];
        ++unit;
    }
    switch (unit) {
        case 0:
        case 1: {
            const double magnitude = std::fabs(value);
            // Fewer decimals as the number grows: 1.5 gives "1.50", 12.34 gives "12.3", 250 gives
            // "250".
            const int decimals = magnitude < 10 ? 2 : magnitude < 100 ? 1 : 0;
            return fmt::format("{:.{}f} {}", value, decimals, units[unit]);
        }
        case 2:
        // Minutes pair with seconds and hours with minutes: units[unit - 1] names the next smaller
        // unit.
        case 3: return formatWholeAndRest(value, 60, units[unit], units[unit - 1]);
        // Only days remain here, split into whole days and hours on a base of 24.
        default: return formatWholeAndRest(value, 24, "days", "h");
    }
}

}  // namespace quillmar::commands
