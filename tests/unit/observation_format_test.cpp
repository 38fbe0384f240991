// Observation counts and the follow-up commands the views and the service
// report print.
#include <gtest/gtest.h>

#include "commands/observation/followups.h"
#include "commands/observation/format.h"

using namespace quillmar::backend;
using namespace quillmar::term;

namespace quillmar::commands {
namespace {

TEST(ObservationFormat, CountsArePluralisedAndUngrouped) {
    EXPECT_EQ(formatObservationCounts({0, 0}), "0 errors \u00b7 0 warnings");
    EXPECT_EQ(formatObservationCounts({1, 2}), "1 error \u00b7 2 warnings");
    EXPECT_EQ(formatObservationCounts({1500, 1}), "1500 errors \u00b7 1 warning");
    EXPECT_EQ(formatObservationCount(-1, "error"), "-1 errors");
}

TEST(ObservationFollowups, Commands) {
    EXPECT_EQ(observationCommand("acme/shop", "", ""), "quillmar observation list acme/shop");
    EXPECT_EQ(observationCommand("acme/shop", "web", "prod eu"),
              "quillmar observation list acme/shop --environment='prod eu' --service=web");
    EXPECT_EQ(observationShowCommand("acme/shop", "opcache_low_memory", "web", ""),
              "quillmar observation show acme/shop opcache_low_memory --service=web");
    // An id that looks like a flag goes last, after the end-of-flags marker.
    EXPECT_EQ(observationShowCommand("acme/shop", "-x y", "web", "production"),
              "quillmar observation show acme/shop --environment=production --service=web -- '-x y'");
    EXPECT_EQ(observationShowCommand("acme/shop", "", "", ""), "quillmar observation show acme/shop ''");
    EXPECT_EQ(observationTraceCommand("abc-1"), "quillmar trace show -- abc-1");
    EXPECT_EQ(observationTraceCommand("it's"), "quillmar trace show -- 'it'\"'\"'s'");
}

}  // namespace
}  // namespace quillmar::commands
