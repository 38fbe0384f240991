/*
 * Turns counts, minute ranges, memory sizes and missing or all-service values into display text,
 * sharing formatDecimalTrimmed.
 */
#include "term/formats.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include <fmt/format.h>

namespace quillmar::term {

std::string formatProjectRequestCount(int64_t count) {
    // Work on the magnitude as unsigned so INT64_MIN does not overflow.
    const bool negative = count < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    const std::string digits = std::to_string(magnitude);

    std::string out = negative ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: for
        // "1234567", before index 1 and index 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string formatProjectRange(int64_t minutes) {
    // Exactly 60 stays "60 minutes", while 90 becomes "1.5 hours".
    if (minutes > 60) return formatDecimalTrimmed(static_cast<double>(minutes) / 60.0, 2) + " hours";
    return fmt::format("{} minutes", minutes);
}

std::string formatServiceMemory(int64_t kilobytes) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    double amount = static_cast<double>(kilobytes) * 1024.0;
    size_t unit = 0;
    // 1536 KB is 1572864 bytes, divided twice to 1.5 MB; fabs lets negative sizes scale as well.
    while (std::fabs(amount) >= 1024.0 && unit + 1 < std::size(units)) {
        amount /= 1024.0;
        ++unit;
    }
    return formatDecimalTrimmed(amount, 2) + " " + units[unit];
}

std::string formatDecimalTrimmed(double value, int decimals) {
    // snprintf rounds the exact binary value, so 0.125 gives 0.12.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte holds the NUL that snprintf writes after the digits.
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);

    // Zeros are trimmed only after a point, so with zero decimals "100" keeps them; "-0.00" trims
    // to "-0", which then becomes "0".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

std::string emptyIssueValue(std::string_view value) { return value.empty() ? "n/a" : std::string(value); }

std::string formatServiceFilter(std::string_view service) {
    return service == kAllServices ? "All" : std::string(service);
}

}  // namespace quillmar::term
