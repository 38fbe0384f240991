#include "util/decimal.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace quillmar {

namespace {

// 2^53: from here on every double is an integer.
constexpr double kFirstInexactInteger = 9007199254740992.0;

// The shortest digits that read back as the value: d1 d2 ... dn x 10^(exponent - n + 1).
struct ShortestDigits {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros, "0" for zero
    int exponent = 0;    // of the first digit
};

ShortestDigits shortestDigits(double value) {
    // fmt's "{}" prints the shortest round-trip digits, in fixed or exponent form.
    char buffer[64];
    const auto end = fmt::format_to_n(buffer, sizeof buffer, "{}", value).out;
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    ShortestDigits out;
    if (!text.empty() && text[0] == '-') {
        out.negative = true;
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view power = text.substr(e + 1);
        const bool negativePower = power[0] == '-';
        if (power[0] == '+' || power[0] == '-') power.remove_prefix(1);
        for (const char c : power) exponent = exponent * 10 + (c - '0');
        if (negativePower) exponent = -exponent;
    }
    const size_t point = mantissa.find('.');
    const auto integerDigits = static_cast<int>(point == std::string_view::npos ? mantissa.size() : point);
    for (const char c : mantissa)
        if (c != '.') out.digits += c;
    size_t leadingZeros = 0;
    while (leadingZeros + 1 < out.digits.size() && out.digits[leadingZeros] == '0') ++leadingZeros;
    out.digits.erase(0, leadingZeros);
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    out.exponent = out.digits == "0" ? 0 : exponent + integerDigits - 1 - static_cast<int>(leadingZeros);
    return out;
}

std::string scientificOf(const ShortestDigits& d) {
    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += 'e';
    out += d.exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(d.exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

// The fixed form: the shortest digits below 2^53, the exact integer above
// (where the shortest digits padded with zeros may name another integer).
std::string fixedOf(double value, const ShortestDigits& d) {
    if (std::fabs(value) >= kFirstInexactInteger) return fmt::format("{:.0f}", value);
    std::string out = d.negative ? "-" : "";
    const auto count = static_cast<int>(d.digits.size());
    if (d.exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out += d.digits;
    } else if (count <= d.exponent + 1) {
        out += d.digits;
        out.append(static_cast<size_t>(d.exponent + 1 - count), '0');
    } else {
        out.append(d.digits, 0, static_cast<size_t>(d.exponent) + 1);
        out += '.';
        out.append(d.digits, static_cast<size_t>(d.exponent) + 1);
    }
    return out;
}

}  // namespace

std::string shortestText(double value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);  // inf, -inf, nan as to_chars writes them
    const ShortestDigits digits = shortestDigits(value);
    std::string fixed = fixedOf(value, digits);
    std::string scientific = scientificOf(digits);
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string shortestScientific(double value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    return scientificOf(shortestDigits(value));
}

std::string shortestFixed(double value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    return fixedOf(value, shortestDigits(value));
}

std::optional<double> parseDecimal(std::string_view text) {
    // What strtod takes beyond from_chars: leading blanks and '+', hexadecimal.
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])) ||
        text.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    const std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(terminated.c_str(), &end);
    // strtod reports subnormal results as out of range too; from_chars takes them.
    if (end != terminated.c_str() + terminated.size() || !std::isfinite(value) || (errno == ERANGE && value == 0))
        return std::nullopt;
    return value;
}

double roundHalfAwayFromZero(double value) {
    // 2^52 and beyond (and infinities and NaN): nothing to round.
    if (!(std::fabs(value) < kFirstInexactInteger / 2)) return value;
    const auto truncated = static_cast<double>(static_cast<int64_t>(value));
    const double rounded = std::fabs(value - truncated) >= 0.5 ? truncated + (value < 0 ? -1.0 : 1.0) : truncated;
    return std::copysign(rounded, value);
}

int leadingDigitPower(double magnitude) {
    int power = 0;
    double scale = 1;
    if (magnitude >= 1) {
        while (magnitude >= scale * 10) {
            scale *= 10;
            ++power;
        }
    } else {
        while (magnitude < scale) {
            scale /= 10;
            --power;
        }
    }
    return power;
}

}  // namespace quillmar
