// Observation counts and the follow-up commands the views and the service
// report print.
#include <gtest/gtest.h>

#include "commands/observation/follow_ups.h"
#include "commands/observation/format.h"
#include "commands/observation/list_view.h"
#include "commands/observation/show_view.h"
#include "term_env_guard.h"

using namespace quillmar::backend;
using namespace quillmar::term;

namespace quillmar::commands {
namespace {

// A count other than 1 takes the plural, including -1, and large counts get no thousands
// separator, as in "1500". The two counts are joined by a middle dot.
TEST(ObservationFormat, CountsArePluralisedAndUngrouped) {
    EXPECT_EQ(formatObservationCounts({0, 0}), "0 errors \u00b7 0 warnings");
    EXPECT_EQ(formatObservationCounts({1, 2}), "1 error \u00b7 2 warnings");
    EXPECT_EQ(formatObservationCounts({1500, 1}), "1500 errors \u00b7 1 warning");
    EXPECT_EQ(formatObservationCount(-1, "error"), "-1 errors");
}

TEST(ObservationFollowups, ServiceReportListCommandQuotesValuesOnly) {
    // Empty filters are left out. Environment comes before service, and only the value is quoted,
    // not the whole flag.
    EXPECT_EQ(observationCommand("acme/shop", "", ""), "quillmar observation list acme/shop");
    EXPECT_EQ(observationCommand("acme/shop", "web", "prod eu"),
              "quillmar observation list acme/shop --environment='prod eu' --service=web");
}

// The inspect lines of the list and the detail view: an ID that looks like a
// flag goes last, after the end-of-flags marker; a trace ID always follows it.
TEST(ObservationFollowups, InspectLinesOfTheViews) {
    testing::EnvGuard env;
    env.colorsOff();
    struct Case {
        std::string id;
        std::string service, environment;
        std::string line;
    } cases[] = {
        {"opcache_low_memory", "web", "", "quillmar observation show acme/shop opcache_low_memory --service=web"},
        {"-x y", "web", "production",
         "quillmar observation show acme/shop --environment=production --service=web -- '-x y'"},
        {"", "", "", "quillmar observation show acme/shop ''"},
    };
    // Each case builds a list with one observation whose Type serves as its ID. A plain ID goes
    // right after the project, before the flags. An ID starting with a dash goes after "--" at the
    // end, and an empty ID prints as ''.
    for (const auto& c : cases) {
        ObservationList list;
        list.Project = "acme/shop";
        list.Environment = c.environment;
        list.Service = c.service;
        list.Observations.resize(1);
        list.Observations[0].Type = c.id;
        Output out;
        renderObservationList(out, list);
        EXPECT_NE(out.text().find("\nInspect an observation: " + c.line + "\n"), std::string::npos) << out.text();
    }

    ObservationDetails details;
    details.Project = "acme/shop";
    details.Type = "bottleneck_sql";
    details.Category = "bottleneck";
    details.RecentTraces.resize(1);
    details.RecentTraces[0].ID = "it's";
    Output out;
    renderObservationDetails(out, details);
    // The apostrophe is written by closing the quote, giving it inside double quotes and
    // reopening. The trace ID always follows "--".
    EXPECT_NE(out.text().find("\nInspect a trace: quillmar trace show -- 'it'\"'\"'s'\n"), std::string::npos)
        << out.text();
}

}  // namespace
}  // namespace quillmar::commands
