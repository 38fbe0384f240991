/*
 * Turns report figures into table cells: trimmed decimals, percentages of about three significant
 * digits, millisecond cells that fall back to "n/a" or "≤1 ms", and suggested commands whose last
 * word is a placeholder.
 */
#include "commands/report/format.h"

#include <cmath>
#include <fmt/format.h>

#include "commands/command_line.h"
#include "term/formats.h"
#include "util/decimal.h"

namespace quillmar::commands {

std::string trimServiceFractionZeros(std::string_view text) {
    // Without this check a whole number such as "100" would lose its zeros and become "1".
    if (text.find('.') == std::string_view::npos) return std::string(text);
    const size_t lastDigit = text.find_last_not_of('0');
    text = text.substr(0, lastDigit + 1);
    // A text of only a point and zeros, such as ".0", trims to empty.
    const size_t lastNonPoint = text.find_last_not_of('.');
    return std::string(text.substr(0, lastNonPoint == std::string_view::npos ? 0 : lastNonPoint + 1));
}

std::string formatServicePercentage(double value) {
    // Zero returns early, so the digit count below never sees it; NaN and infinities are printed
    // by fmt as they are, followed by "%".
    if (value == 0 || !std::isfinite(value)) return value == 0 ? "0%" : fmt::format("{}%", value);
    const int decimals = std::max(0, 2 - leadingDigitPower(std::fabs(value)));
    return trimServiceFractionZeros(fmt::format("{:.{}f}", value, decimals)) + "%";
}

std::string formatMillisecondCell(int64_t requests, int64_t milliseconds) {
    if (requests == 0) return "n/a";
    return formatProjectRequestCount(milliseconds) + " ms";
}

std::string formatPlaceholderCommandLine(const CommandWords& words) {
    if (words.empty()) return "";
    const std::string leading = formatCommandLine(CommandWords(words.begin(), words.end() - 1));
    return leading.empty() ? words.back() : leading + " " + words.back();
}

std::string formatLayerCell(int64_t averageMs) {
    if (averageMs <= 1) return "\u22641 ms";
    return formatProjectRequestCount(averageMs) + " ms";
}

}  // namespace quillmar::commands
