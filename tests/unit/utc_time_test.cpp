#include <gtest/gtest.h>

#include "util/time.h"

using namespace quillmar;

namespace {

TEST(UtcTime, FormatsYearsWithFourDigitsAtLeast) {
    struct Case {
        int64_t seconds;
        std::string formatted;
    };
    const std::vector<Case> cases = {
        {-62167222800, "-0001-12-31 23:00:00"},
        {-62167219200, "0000-01-01 00:00:00"},
        {-60589296000, "0050-01-01 00:00:00"},
        {-30631346704, "0999-05-01 12:34:56"},
        {-30610224000, "1000-01-01 00:00:00"},
        {-1, "1969-12-31 23:59:59"},
        {1709251199, "2024-02-29 23:59:59"},
        {1709251200, "2024-03-01 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatUtc(fromUnixSeconds(c.seconds), "%Y-%m-%d %H:%M:%S"), c.formatted) << c.seconds;
}

TEST(UtcTime, FormatKeepsLiteralText) {
    const UtcTime time = fromUnixSeconds(-30631346704);
    EXPECT_EQ(formatUtc(time, "%Y-%m-%dT%H:%M:%SZ"), "0999-05-01T12:34:56Z");
    EXPECT_EQ(formatUtc(time, "%Y-%m-%d %H:%M UTC"), "0999-05-01 12:34 UTC");
    EXPECT_EQ(formatUtc(time, "100%% at %H"), "100% at 12");
}

TEST(UtcTime, ParsedTimesFormatBackUnchanged) {
    for (const char* text : {"0000-02-29T00:00:00Z", "0050-01-01T00:00:00Z", "0999-12-31T23:59:59Z",
                             "1600-02-29T12:00:00Z", "2024-05-01T12:00:00Z", "9999-12-31T23:59:59Z"}) {
        auto parsed = parseRFC3339(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(formatUtc(*parsed, "%Y-%m-%dT%H:%M:%SZ"), text);
    }
    auto shifted = parseRFC3339("0000-01-01T00:30:00+01:00");
    ASSERT_TRUE(shifted);
    EXPECT_EQ(formatUtc(*shifted, "%Y-%m-%dT%H:%M:%SZ"), "-0001-12-31T23:30:00Z");
}

}  // namespace
