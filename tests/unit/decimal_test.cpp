/*
 * Compares the program's own number-to-text, text-to-number and rounding routines with the
 * standard library. The three text forms must match std::to_chars exactly over fixed edge values
 * and many random doubles, each tried with both signs. Parsing must accept exactly what
 * std::from_chars accepts completely and finitely, with the same value. Rounding and the
 * leading-digit power must agree with std::round and floor(log10).
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "util/decimal.h"

namespace quillmar {
namespace {

// form 0 is the shortest round-trip text, 1 forces scientific and 2 forces fixed notation. 512
// bytes hold the longest fixed text of any double.
std::string standardText(double value, int form) {
    char buffer[512];
    char* end = form == 0   ? std::to_chars(buffer, buffer + sizeof buffer, value).ptr
                : form == 1 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr
                            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// Rounds of random values compared below. The sanitizer build looks for
// memory faults rather than wrong digits, and takes the first tenth of the
// same values: they give texts of every length in each form that all of them
// give but one (of 327 fixed-form lengths), at a tenth of the time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomRounds = 3000;
#else
constexpr int kRandomRounds = 30000;
#endif

// The replacements must write exactly what the standard library writes: every
// JSON number and several views go through them.
TEST(Decimal, TextEqualsTheStandardLibrarysForAnyDouble) {
    // The fixed values cover zero, powers of ten around the switch between fixed and scientific
    // notation, the smallest subnormal, the largest finite double, infinity and NaN.
    std::vector<double> values = {0.0, 1, 0.1, 0.0001, 0.00001, 1e-7, 1e15, 1e16, 1e21, 1e22, 1e23, 2.5, 1.0 / 3,
                                  123456789012345680.0, 9007199254740992.0, 1180591620717411303424.0, 5e-324,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(7);
    for (int i = 0; i < kRandomRounds; ++i) {
        // Each round adds four values: a random bit pattern (which can be NaN, infinity or
        // subnormal), a random 53-bit integer scaled by a power of two from 2^-70 to 2^69, that
        // value rounded to hundredths, and an integer whose width depends on a random shift.
        const uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        const double scaled = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 70);
        values.insert(values.end(), {any, scaled, std::round(scaled * 100) / 100,
                                     static_cast<double>(static_cast<int64_t>(random() >> (random() % 64)))});
    }
    for (const double positive : values) {
        // Negating each value also covers negative zero and negative infinity.
        for (const double value : {positive, -positive}) {
            ASSERT_EQ(shortestText(value), standardText(value, 0)) << value;
            ASSERT_EQ(shortestScientific(value), standardText(value, 1)) << value;
            ASSERT_EQ(shortestFixed(value), standardText(value, 2)) << value;
        }
    }
}

TEST(Decimal, ParsingAndRoundingAgreeWithTheStandardLibrary) {
    for (const std::string text : {"0", "-0", "12", "-0.5", "1e-3", "1E+300", "0.1", ".5", "5.", "123.456e2",
                                   "4.9e-324", "3e-324", "2e-324", "1e400", "1e-400", "", "-", ".", "1.2.3", "+1", " 1", "1 ", "0x10",
                                   "inf", "nan", "1e", "e5"}) {
        double expected = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        // The parser must reject anything from_chars leaves partly unread or that gives infinity
        // or NaN. For example, "0x10" stops after "0", and "inf" and "nan" parse but are not
        // finite.
        const bool standardTakesIt =
            error == std::errc() && end == text.data() + text.size() && std::isfinite(expected);
        const std::optional<double> parsed = parseDecimal(text);
        ASSERT_EQ(parsed.has_value(), standardTakesIt) << text;
        if (parsed) {
            // Where both accept the text, the values must be identical, not merely close.
            EXPECT_EQ(*parsed, expected) << text;
        }
    }
    // 0.49999999999999994 is the largest double below one half, where adding 0.5 and flooring
    // would give 1 instead of 0. The sign bit is compared too, so -0.3 must round to negative
    // zero.
    for (const double value : {0.0, -0.0, 0.3, -0.3, 0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, 4503599627370495.5,
                               4503599627370497.0, 1e300, -7.0000000001, std::numeric_limits<double>::infinity()}) {
        const double rounded = roundHalfAwayFromZero(value);
        EXPECT_EQ(rounded, std::round(value)) << value;
        EXPECT_EQ(std::signbit(rounded), std::signbit(std::round(value))) << value;
    }
    EXPECT_TRUE(std::isnan(roundHalfAwayFromZero(std::numeric_limits<double>::quiet_NaN())));
    for (const double magnitude : {1.0, 9.99, 10.0, 12.5, 999.0, 1000.0, 0.5, 0.1, 0.0123, 3e-9, 7e15}) {
        // For example, 12.5 gives 1 and 0.0123 gives -2, the power of ten of the first significant
        // digit.
        EXPECT_EQ(leadingDigitPower(magnitude), static_cast<int>(std::floor(std::log10(magnitude)))) << magnitude;
    }
}

}  // namespace
}  // namespace quillmar
