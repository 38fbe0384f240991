// Incident duration text, value labels and the follow-up commands the list
// and the service report print.
#include <gtest/gtest.h>

#include "commands/incident/follow_ups.h"
#include "commands/incident/format.h"

using namespace quillmar::backend;
using namespace quillmar::term;

namespace quillmar::commands {
namespace {

// Each pair is seconds and expected text: units are days, hours, minutes and seconds, and zero
// units are left out wherever they fall. For example, 86460 = 86400 + 60 gives "1d 1m" with no
// hours or seconds, and 5400 = 3600 + 1800 gives "1h 30m". Zero still prints "0s", and a negative
// value prints "n/a".
TEST(IncidentFormat, Duration) {
    const std::vector<std::pair<int64_t, std::string>> cases{
        {-1, "n/a"}, {0, "0s"}, {59, "59s"}, {3600, "1h"}, {3661, "1h 1m 1s"}, {90061, "1d 1h 1m 1s"},
        {86460, "1d 1m"}, {172800, "2d"}, {5400, "1h 30m"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(formatIncidentDuration(seconds), text) << seconds;
}

// A known transaction or error-rate type decides the label even when TypeLabel is set, so
// "error-rate" with "Failure rate" still prints "Failure Rate (in %)". Any other type uses its
// TypeLabel, and falls back to "Value" when that is empty.
TEST(IncidentFormat, AlertValueLabelByType) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"error-rate", "Failure rate", "Failure Rate (in %)"},
        {"transaction-walltime", "", "Response Time (in ms)"},
        {"transaction-failure-rate", "", "Failure Rate (in %)"},
        {"transaction-response-time", "", "Above Threshold (in %)"},
        {"apdex", "Apdex score", "Apdex score"},
        {"apdex", "", "Value"},
    };
    for (const auto& [type, typeLabel, label] : cases) {
        Incident incident;
        incident.Type = type;
        incident.TypeLabel = typeLabel;
        EXPECT_EQ(incidentAlertValueLabel(incident), label) << type;
    }
}

TEST(IncidentFormat, Times) {
    // The stored text is printed as it is, with " UTC" appended; blank or whitespace-only text
    // becomes "n/a".
    EXPECT_EQ(formatIncidentTime("2025-03-14 09:42:00"), "2025-03-14 09:42:00 UTC");
    EXPECT_EQ(formatIncidentTime(" \t"), "n/a");
    EXPECT_EQ(formatIncidentTime(""), "n/a");
}

TEST(IncidentFollowups, ListCommandCarriesOnlyNonDefaultFlags) {
    // The status "open" and page 1 are defaults and are left out, as is an empty status. Flags
    // follow the order environment, service, status, page, and only a value with a space is
    // quoted, as in --environment='prod eu'.
    EXPECT_EQ(incidentListCommand("acme/shop", "", "", "open", 1), "quillmar incident list acme/shop");
    EXPECT_EQ(incidentListCommand("acme/shop", "", "", "", 2), "quillmar incident list acme/shop --page=2");
    EXPECT_EQ(incidentListCommand("acme/shop", "web", "prod eu", "closed", 2),
              "quillmar incident list acme/shop --environment='prod eu' --service=web --status=closed --page=2");
    EXPECT_EQ(incidentShowCommand("acme/my shop", 1204), "quillmar incident show 'acme/my shop' 1204");
}

}  // namespace
}  // namespace quillmar::commands
