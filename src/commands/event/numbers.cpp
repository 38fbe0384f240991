#include "commands/event/numbers.h"
#include "commands/layers.h"

#include <charconv>
#include <cmath>

namespace quillmar::commands {

namespace {

double roundToHundredths(double value) { return std::round(value * 100) / 100; }

std::string shortestFixed(double value) {
    char buffer[512];  // fixed notation of the largest doubles needs ~310 digits
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "n/a";
    return std::string(buffer, end);
}

}  // namespace

std::string formatEventMetric(double value) { return shortestFixed(roundToHundredths(value)); }

std::string formatEventChange(double value, std::string_view unit) {
    const double rounded = roundToHundredths(value);
    std::string text = shortestFixed(rounded);
    if (rounded > 0) text.insert(0, "+");
    return text.append(unit);
}

std::optional<double> eventRelativeChange(double before, double after) {
    if (!(before > 0)) return std::nullopt;
    return (after - before) / before * 100;
}

std::string formatEventRelativeChange(double before, double after) {
    auto change = eventRelativeChange(before, after);
    return change ? formatEventChange(*change, "%") : "n/a";
}

}  // namespace quillmar::commands
