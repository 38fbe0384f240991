/*
 * Table-driven checks of the number formatters behind project and service listings. They cover
 * thousands separators on signed request counts out to both int64 limits, minute ranges shown as
 * hours above 60, memory sizes scaled by 1024 per unit, and decimals with trailing zeros trimmed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "term/formats.h"

using namespace quillmar::term;

namespace quillmar {
namespace {

TEST(TermFormatsTest, RequestCount) {
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {12345678, "12,345,678"},
        {-5, "-5"},
        {-1000, "-1,000"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    // The int64 minimum is included because its magnitude does not fit in int64.
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatProjectRequestCount(value), expected) << value;
}

TEST(TermFormatsTest, ProjectRange) {
    // Up to 60 the value stays in minutes, with no singular form ("1 minutes"). From 61 it is
    // divided by 60 and trimmed to two decimals, e.g. 100 / 60 = 1.666… gives "1.67 hours".
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0 minutes"},    {1, "1 minutes"},      {60, "60 minutes"},   {61, "1.02 hours"},
        {90, "1.5 hours"},   {100, "1.67 hours"},   {120, "2 hours"},     {1440, "24 hours"},
        {10080, "168 hours"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatProjectRange(value), expected) << value;
}

TEST(TermFormatsTest, ServiceMemory) {
    // Input is in kilobytes and each factor of 1024 moves up one unit, e.g. 1536 / 1024 = 1.5
    // gives "1.5 MB". Only zero is shown in bytes. The int64 maximum, just under 2^63 KB, is 2^63
    // / 2^60 ≈ 8 ZB.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0 B"},
        {1, "1 KB"},
        {500, "500 KB"},
        {1023, "1023 KB"},
        {1024, "1 MB"},
        {1536, "1.5 MB"},
        {2048, "2 MB"},
        {1048576, "1 GB"},
        {1073741824, "1 TB"},
        {-1536, "-1.5 MB"},
        {std::numeric_limits<int64_t>::max(), "8 ZB"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatServiceMemory(value), expected) << value;
}

TEST(TermFormatsTest, DecimalTrimmed) {
    EXPECT_EQ(formatDecimalTrimmed(1.5, 2), "1.5");
    EXPECT_EQ(formatDecimalTrimmed(2.0, 2), "2");
    EXPECT_EQ(formatDecimalTrimmed(100.0, 2), "100");   // zeros before the point stay
    EXPECT_EQ(formatDecimalTrimmed(1.666, 2), "1.67");
    EXPECT_EQ(formatDecimalTrimmed(1.666, 0), "2");
    EXPECT_EQ(formatDecimalTrimmed(0.125, 2), "0.12");  // exact tie rounds to even
    // -0.001 rounds to zero at two places and must print as "0" without a sign.
    EXPECT_EQ(formatDecimalTrimmed(-0.001, 2), "0");
    EXPECT_EQ(formatDecimalTrimmed(-2.5, 1), "-2.5");
}

}  // namespace
}  // namespace quillmar
