/*
 * Checks how event comparison numbers are shown. Metrics are rounded to two decimals with trailing
 * zeros dropped, changes carry an explicit sign and a unit, and a relative change is given only
 * when the earlier value is positive.
 */
#include <gtest/gtest.h>

#include "commands/event/numbers.h"

using namespace quillmar::backend;
using namespace quillmar::term;

using namespace quillmar::commands;

TEST(EventNumbers, MetricRoundsToHundredthsAndDropsTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.3456, "12.35"}, {12, "12"},         {0.5, "0.5"},     {0, "0"},
        {0.125, "0.13"},    {-0.125, "-0.13"},  {1e7, "10000000"}, {123456.789, "123456.79"},
        {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatEventMetric(c.value), c.text) << c.value;
}

TEST(EventNumbers, ChangeCarriesSignAndUnit) {
    EXPECT_EQ(formatEventChange(12.3456, "%"), "+12.35%");
    EXPECT_EQ(formatEventChange(-5, "%"), "-5%");
    EXPECT_EQ(formatEventChange(0, "%"), "0%");
    EXPECT_EQ(formatEventChange(2, " pp"), "+2 pp");
    // A change that rounds to zero gets no plus sign, but a negative one that rounds to zero keeps
    // its minus sign.
    EXPECT_EQ(formatEventChange(0.004, "%"), "0%");
    EXPECT_EQ(formatEventChange(-0.004, "%"), "-0%");
}

TEST(EventNumbers, RelativeChangeNeedsPositiveBefore) {
    // The change is (after - before) / before: 50 / 200 gives +25%, and -100 / 300 gives -33.33%
    // after rounding.
    EXPECT_EQ(formatEventRelativeChange(200, 250), "+25%");
    EXPECT_EQ(formatEventRelativeChange(300, 200), "-33.33%");
    // A before value of zero or below would give a meaningless ratio, so the text is n/a.
    EXPECT_EQ(formatEventRelativeChange(0, 5), "n/a");
    EXPECT_EQ(formatEventRelativeChange(-1, 5), "n/a");
}
