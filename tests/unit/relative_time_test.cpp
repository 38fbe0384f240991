/*
 * Checks formatRelativeTime against a table of offsets around each unit boundary, in the past and
 * the future, and checks that sub-second parts of a difference are dropped rather than rounded.
 */
#include <gtest/gtest.h>

#include "commands/relative_time.h"

using namespace quillmar::backend;
using namespace quillmar::term;

namespace quillmar::commands {
namespace {

TEST(RelativeTime, PhraseForEachBound) {
    constexpr int64_t minute = 60, hour = 3600, day = 86400;
    struct Case {
        int64_t offsetSeconds;  // negative: in the past
        int32_t nanos;
        const char* phrase;
    };
    // Each row pins the phrase at or next to a unit change. For example, -90 s gives "1 minute
    // ago", -29 days gives "4 weeks ago" and -30 days gives "1 month ago". The rows from 37 × 360
    // days on give the "a long while" form.
    const Case cases[] = {
        {0, 0, "now"},
        {0, -999'999'999, "now"},
        {-1, 0, "1 second ago"},
        {-2, 0, "2 seconds ago"},
        {-59, 0, "59 seconds ago"},
        {-90, 0, "1 minute ago"},
        {-2 * minute, 0, "2 minutes ago"},
        {-59 * minute - 59, 0, "59 minutes ago"},
        {-hour, 0, "1 hour ago"},
        {-3 * hour, 0, "3 hours ago"},
        {-36 * hour, 0, "1 day ago"},
        {-6 * day, 0, "6 days ago"},
        {-7 * day, 0, "1 week ago"},
        {-29 * day, 0, "4 weeks ago"},
        {-30 * day, 0, "1 month ago"},
        {-359 * day, 0, "11 months ago"},
        {-400 * day, 0, "1 year ago"},
        {-540 * day, 0, "2 years ago"},
        {-720 * day, 0, "2 years ago"},
        {-(37 * 360 - 1) * day, 0, "36 years ago"},
        {-37 * 360 * day, 0, "a long while ago"},
        {5 * hour, 0, "5 hours from now"},
        {day, 0, "1 day from now"},
        {200 * day, 0, "6 months from now"},
        {100 * 360 * day, 0, "a long while from now"},
    };
    const UtcTime now{true, 1'700'000'000, 500'000'000};
    for (const Case& c : cases) {
        // The row's nanos are added to now's 500'000'000. The -999'999'999 row therefore builds a
        // time with negative nanos, -499'999'999, and still expects "now".
        UtcTime time{true, now.unixSeconds + c.offsetSeconds, now.nanos + c.nanos};
        EXPECT_EQ(formatRelativeTime(time, now), c.phrase) << c.offsetSeconds;
    }
}

// now is 1000.000000000 s. A time of 998.000000001 is 1.999999999 s earlier and still reads "1
// second ago", while 999.000000001 is under a second earlier and reads "now".
TEST(RelativeTime, SubSecondDifferencesTruncate) {
    const UtcTime now{true, 1'000, 0};
    EXPECT_EQ(formatRelativeTime(UtcTime{true, 998, 1}, now), "1 second ago");  // 1.999999999 s
    EXPECT_EQ(formatRelativeTime(UtcTime{true, 999, 0}, now), "1 second ago");
    EXPECT_EQ(formatRelativeTime(UtcTime{true, 999, 1}, now), "now");
}

}  // namespace
}  // namespace quillmar::commands
