// `quillmar event show`: the event view with its comparison and analysis,
// id checks and the not-found rewording.
#include <gtest/gtest.h>
#include <httplib.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::FakeBackend;
using e2e::errorLine;
using e2e::TestEnv;

namespace {

// The app_link of the full event, shown as a terminal hyperlink.
const std::string kEventLink = "https://app.example/e/41";

// The default project here is acme/blog, so tests name acme/shop explicitly, except where
// HeaderFieldVariants rewrites the settings.
struct ShowBed {
    FakeBackend backend;
    TestEnv env;
    ShowBed() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}});
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/blog");
    }
    // Wraps the event with criteria for acme/shop and registers the GET for this exact id string,
    // so "007" is answered under that literal path.
    void answer(const std::string& id, const nlohmann::json& event, int status = 200) {
        nlohmann::json body = {{"event", event}, {"criteria", {{"organization", "acme"}, {"application", "shop"}}}};
        backend.onJSON("GET", "/apps/api/acme/shop/events/" + id, status, body.dump());
    }
};

// Builds one side of the before/after comparison; the arguments follow the member order shown.
nlohmann::json window(const std::string& start, const std::string& end, double p95, double avg, double php,
                      double rpm, double failures) {
    return {{"start", start},       {"end", end},           {"percentile_95p_ms", p95},
            {"average_ms", avg},    {"php_ms", php},        {"requests_per_minute", rpm},
            {"failure_rate", failures}};
}

// A minimal release with no comparison, no event_ended and no app_link.
nlohmann::json baseEvent() {
    return {{"id", 41},
            {"type", "release"},
            {"name", "Deployed v2.4.0"},
            {"description", ""},
            {"event_date", "2024-05-01 09:12:00"},
            {"environment", "production"},
            {"service", "web"}};
}

// An event with every section of the analysis.
nlohmann::json fullEvent() {
    // Values chosen for edge cases: equal averages give 0%, redis with previous 0 gives n/a, and a
    // new transaction shows "new transaction". 310.456 rounds to 310.46, an empty identifier or
    // newest release prints n/a, and a null occurrence change or previous duration prints n/a.
    nlohmann::json event = baseEvent();
    event["event_ended"] = "2024-05-01 10:42:00";
    event["app_link"] = kEventLink;
    event["comparison"] = {
        {"status", "complete"},
        {"before", window("2024-05-01 07:42", "2024-05-01 09:12", 200, 80.5, 40, 120, 0)},
        {"after", window("2024-05-01 09:12", "2024-05-01 10:42", 250, 80.5, 30, 118.25, 1.5)},
        {"related_services",
         {{"worker", {{"responseTimeChange", 0.1}, {"requestsChange", -0.05}, {"errorsChange", 2}, {"memoryChange", 0}}}}},
        {"degraded_transactions",
         {{{"id", 9}, {"name", "GET /checkout"}, {"identifier", ""}, {"previousWorstResponse", 0},
           {"worstResponse", 310.456}, {"worstResponseChange", 0}, {"averageResponse", 120},
           {"averageResponseChange", 0}, {"requests", 42}, {"requestsPerMinute", 0.7}, {"impact", 12.5},
           {"new", true}}}},
        {"improved_transactions",
         {{{"id", 3}, {"name", "GET /"}, {"identifier", "App\\Home::index"}, {"previousWorstResponse", 100},
           {"worstResponse", 80}, {"worstResponseChange", -20}, {"averageResponse", 50},
           {"averageResponseChange", -10.5}, {"requests", 1000}, {"impact", 3}}}},
        {"downstream_layers",
         {{{"type", "sql"}, {"currentValue", 45}, {"previousValue", 30}, {"impactPercent", 22.5}},
          {{"type", "redis"}, {"currentValue", 2}, {"previousValue", 0}, {"impactPercent", 1}}}},
        {"errors",
         {{{"errorId", "err-1"}, {"source", "PDOException in Repo.php"}, {"type", "exception"}, {"occurrences", 12},
           {"occurrenceChange", nullptr}}}},
        {"slow_sql",
         {{{"errorId", "sql-7"}, {"source", "SELECT * FROM orders"}, {"type", "slow_sql"}, {"occurrences", 4},
           {"occurrenceChange", 100}, {"duration", 820.5}, {"previousDuration", nullptr}}}},
        {"release_count", 2},
        {"newest_release", ""}};
    return event;
}

// Header labels are padded to the longest present label, "Comparison ends:", plus one space,
// giving 17 columns.
TEST(EventShow, FullComparisonAndAnalysis) {
    ShowBed bed;
    // The answer uses fullEvent, so every section of the view appears in the output below.
    bed.answer("41", fullEvent());

    // The project is named explicitly because the default project, acme/blog, differs.
    auto r = bed.env.run({"event", "show", "acme/shop", "41"});
    EXPECT_EQ(r.status, 0) << r.err;
    // CHANGE is (after − before) / before: 200→250 is +25%, 40→30 is −25%, and 120→118.25 is
    // −1.458%, rounded to −1.46%. The failure rate uses the difference, 0→1.5 = +1.5 pp.
    // Related-service fractions scale by 100 (0.1 → +10%), errorsChange 2 prints +2 pp, and sql
    // 30→45 is +50%. The improved block has no requestsPerMinute, so its Requests/min line is left
    // out.
    EXPECT_EQ(r.out,
              "\nDeployed v2.4.0\n\n"
              "Project:         acme/shop\n"
              "Event ID:        41\n"
              "Type:            release\n"
              "Environment:     production\n"
              "Service:         web\n"
              "Date:            2024-05-01 09:12:00 UTC\n"
              "Description:     n/a\n"
              "Comparison ends: 2024-05-01 10:42:00 UTC\n"
              "UI URL:          \x1b]8;;" + kEventLink + "\x1b\\" + kEventLink + "\x1b]8;;\x1b\\\n"
              "\nBEFORE / AFTER COMPARISON\n"
              "Before: 2024-05-01 07:42 \u2013 2024-05-01 09:12 UTC\n"
              "After:  2024-05-01 09:12 \u2013 2024-05-01 10:42 UTC\n"
              "      METRIC      | BEFORE  |  AFTER  | CHANGE  \n"
              "------------------+---------+---------+---------\n"
              " 95th percentile  |  200 ms |  250 ms |    +25% \n"
              " Average response | 80.5 ms | 80.5 ms |      0% \n"
              " Average PHP time |   40 ms |   30 ms |    -25% \n"
              " Requests/min     |     120 |  118.25 |  -1.46% \n"
              " Failure rate     |      0% |    1.5% | +1.5 pp \n"
              "Changes are relative to before; failure-rate changes use percentage points (pp).\n"
              "\nRELATED SERVICES\n"
              "worker\n"
              "  95th percentile change: +10%\n"
              "  Requests change:        -5%\n"
              "  Failure-rate change:    +2 pp\n"
              "  Memory change:          0%\n"
              "\nDEGRADED TRANSACTIONS\n"
              "GET /checkout\n"
              "  Transaction ID:          9\n"
              "  Identifier:              n/a\n"
              "  95th percentile before:  0 ms\n"
              "  95th percentile after:   310.46 ms\n"
              "  95th percentile change:  new transaction\n"
              "  Average response after:  120 ms\n"
              "  Average response change: new transaction\n"
              "  Requests after:          42\n"
              "  Impact after:            12.5%\n"
              "  Requests/min after:      0.7\n"
              "\nIMPROVED TRANSACTIONS\n"
              "GET /\n"
              "  Transaction ID:          3\n"
              "  Identifier:              App\\Home::index\n"
              "  95th percentile before:  100 ms\n"
              "  95th percentile after:   80 ms\n"
              "  95th percentile change:  -20%\n"
              "  Average response after:  50 ms\n"
              "  Average response change: -10.5%\n"
              "  Requests after:          1000\n"
              "  Impact after:            3%\n"
              "\nDOWNSTREAM LAYERS\n"
              "sql\n"
              "  Before:       30 ms\n"
              "  After:        45 ms\n"
              "  Change:       +50%\n"
              "  Layer impact: 22.5%\n"
              "redis\n"
              "  Before:       0 ms\n"
              "  After:        2 ms\n"
              "  Change:       n/a\n"
              "  Layer impact: 1%\n"
              "\nERRORS AFTER EVENT\n"
              "PDOException in Repo.php\n"
              "  Error ID:          err-1\n"
              "  Type:              exception\n"
              "  Occurrences after: 12\n"
              "  Occurrence change: n/a\n"
              "\nSLOW SQL AFTER EVENT\n"
              "SELECT * FROM orders\n"
              "  Error ID:          sql-7\n"
              "  Type:              slow_sql\n"
              "  Occurrences after: 4\n"
              "  Occurrence change: +100%\n"
              "  Duration before:   n/a\n"
              "  Duration after:    820.5 ms\n"
              "  Duration change:   n/a\n"
              "\nRELEASES IN AFTER WINDOW\n"
              "Releases:       2\n"
              "Newest release: n/a\n"
              "\n");
}

// Dates come back as RFC 3339, and the comparison passes through as received apart from its window
// times. comparisonChanges holds the values that exist only in the text view's CHANGE column and
// layer lines.
TEST(EventShow, JsonCarriesTheEventItsComparisonAndTheViewsChanges) {
    using nlohmann::json;
    ShowBed bed;
    bed.answer("41", fullEvent());
    json doc = e2e::jsonOutput(bed.env.run({"event", "show", "acme/shop", "41", "--json"}));
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["id"], 41);
    EXPECT_EQ(doc["type"], "release");
    EXPECT_EQ(doc["name"], "Deployed v2.4.0");
    EXPECT_EQ(doc["environment"], "production");
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["event_date"], "2024-05-01T09:12:00Z");
    EXPECT_EQ(doc["event_ended"], "2024-05-01T10:42:00Z");
    EXPECT_EQ(doc["app_link"], kEventLink);

    // The comparison is the record as received, its window times in RFC 3339.
    json sent = fullEvent()["comparison"];
    // "2024-05-01 07:42" becomes "2024-05-01T07:42:00Z", with seconds added.
    sent["before"]["start"] = "2024-05-01T07:42:00Z";
    // The before end and the after start share one timestamp.
    sent["before"]["end"] = sent["after"]["start"] = "2024-05-01T09:12:00Z";
    sent["after"]["end"] = "2024-05-01T10:42:00Z";
    const json& comparison = doc["comparison"];
    // These members must match whole; the three lists checked below are only spot-checked.
    for (const char* key : {"status", "before", "after", "related_services", "degraded_transactions",
                            "downstream_layers", "release_count", "newest_release"})
        EXPECT_EQ(comparison[key], sent[key]) << key;
    EXPECT_EQ(comparison["improved_transactions"][0]["averageResponseChange"], -10.5);
    EXPECT_EQ(comparison["errors"][0]["errorId"], "err-1");
    EXPECT_EQ(comparison["slow_sql"][0]["duration"], 820.5);

    // The CHANGE column and the layers' changes exist only in the view.
    const json& changes = doc["comparisonChanges"];
    // 200→250 gives 25, as in the text table.
    EXPECT_EQ(changes["p95ChangePercent"], 25);
    EXPECT_EQ(changes["averageResponseChangePercent"], 0);
    EXPECT_EQ(changes["phpChangePercent"], -25);
    // (118.25 − 120) / 120 = −1.4583%, stored rounded to −1.46.
    EXPECT_EQ(changes["requestsPerMinuteChangePercent"], -1.46) << "rounded to a hundredth";
    EXPECT_EQ(changes["failureRateChangePp"], 1.5);
    // redis had previous 0, so its change is null rather than a division by zero.
    EXPECT_EQ(changes["downstreamLayers"],
              json({{{"type", "sql"}, {"changePercent", 50}}, {{"type", "redis"}, {"changePercent", nullptr}}}));
}

// Without a comparison member, comparison and event_ended are absent and comparisonChanges is
// null.
TEST(EventShow, JsonWithoutComparison) {
    ShowBed bed;
    bed.answer("41", baseEvent());
    nlohmann::json doc = e2e::jsonOutput(bed.env.run({"event", "show", "acme/shop", "41", "--json"}));
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["id"], 41);
    EXPECT_FALSE(doc.contains("comparison"));
    EXPECT_FALSE(doc.contains("event_ended"));
    EXPECT_TRUE(doc["comparisonChanges"].is_null());
}

// Even in JSON mode the 404 is reworded with the id and project and exits 1, while a 500 exits 10.
TEST(EventShow, JsonFailuresGoToStandardError) {
    struct Case {
        int httpStatus;
        int exitStatus;
        std::string message;
    } cases[] = {
        {404, 1, "Event \"41\" was not found for project \"acme/shop\"."},
        {500, 10, "Event request failed with status code 500"},
    };
    for (const auto& c : cases) {
        ShowBed bed;
        bed.backend.onJSON("GET", "/apps/api/acme/shop/events/41", c.httpStatus, "{}");
        e2e::expectJsonError(bed.env.run({"event", "show", "acme/shop", "41", "--json"}), c.exitStatus, c.message);
    }
}

TEST(EventShow, PartialComparisons) {
    // The unavailable notice must end the output.
    const std::string unavailable = "\nBEFORE / AFTER COMPARISON\nComparison data is unavailable.\n\n";
    // Equal p95 values, 100 and 100, give a 0% change in the pending table.
    nlohmann::json before = window("07:00", "08:00", 100, 50, 20, 10, 2);
    nlohmann::json after = window("08:00", "09:00", 100, 50, 20, 10, 1);
    struct Case {
        nlohmann::json comparison;  // null: member absent
        std::string tail;
    } cases[] = {
        {nullptr, unavailable},
        {{{"status", "unavailable"}, {"before", before}, {"after", after}}, unavailable},
        {{{"status", "complete"}, {"before", before}, {"after", nullptr}}, unavailable},
        {{{"status", "pending"}, {"before", before}, {"after", after}},
         "\nBEFORE / AFTER COMPARISON\n"
         "The after window is still collecting data; this comparison is preliminary.\n"
         "Before: 07:00 \u2013 08:00 UTC\n"
         "After:  08:00 \u2013 09:00 UTC\n"
         "      METRIC      | BEFORE | AFTER  | CHANGE \n"
         "------------------+--------+--------+--------\n"
         " 95th percentile  | 100 ms | 100 ms |     0% \n"},
    };
    for (const auto& c : cases) {
        ShowBed bed;
        nlohmann::json event = baseEvent();
        // A null case value means the member is left out entirely.
        if (!c.comparison.is_null()) event["comparison"] = c.comparison;
        bed.answer("41", event);
        auto r = bed.env.run({"event", "show", "acme/shop", "41"});
        EXPECT_EQ(r.status, 0) << r.err;
        // For the unavailable cases nothing may follow the notice, so the output's tail is
        // compared.
        if (c.tail == unavailable) {
            ASSERT_GE(r.out.size(), c.tail.size());
            EXPECT_EQ(r.out.substr(r.out.size() - c.tail.size()), c.tail) << c.comparison.dump();
        } else {
            // Without event_ended or app_link, "Description:" is the longest label, so it takes
            // one space. The pending note and table follow it directly; the table columns narrow
            // to fit "100 ms".
            EXPECT_NE(r.out.find("Description: n/a\n" + c.tail), std::string::npos) << r.out;
        }
    }
}

// "__all" shows as All, a blank event_ended as n/a and an empty date as n/a. An environment other
// than the requested one is printed as received. With the "view" alias, a single argument is the
// id and the project comes from the settings' default.
TEST(EventShow, HeaderFieldVariants) {
    ShowBed bed;
    nlohmann::json event = baseEvent();
    event["service"] = "__all";
    event["description"] = "Rolled out the new checkout";
    event["event_ended"] = " ";
    event["event_date"] = "";
    event["environment"] = "staging";  // another environment than asked for is accepted
    bed.answer("007", event);

    // One argument is the id; the repository/global default project is used.
    bed.env.writeSettings(bed.backend.base(), nlohmann::json::object(), "acme/shop");
    // "view" is an alias of show; the id keeps its leading zeros.
    auto r = bed.env.run({"event", "view", "007"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the header, up to the comparison section, is compared.
    EXPECT_EQ(r.out.substr(0, r.out.find("\nBEFORE")),
              "\nDeployed v2.4.0\n\n"
              "Project:         acme/shop\n"
              "Event ID:        41\n"
              "Type:            release\n"
              "Environment:     staging\n"
              "Service:         All\n"
              "Date:            n/a\n"
              "Description:     Rolled out the new checkout\n"
              "Comparison ends: n/a\n");
    // The request path keeps the id exactly as typed, while the printed Event ID is the answer's
    // 41.
    ASSERT_EQ(bed.backend.requestsTo("/apps/api/acme/shop/events/007").size(), 1u);
}

// With no settings, the id check must come first. "--" lets "-3" reach the id position. Rejected
// forms: trailing letters, zero, a negative number, letters, an empty string, a decimal, and a
// twenty-digit value beyond 64-bit range.
TEST(EventShow, IdIsCheckedBeforeAnythingIsRead) {
    TestEnv env;  // no settings: the id error must come first
    for (const char* id : {"12abc", "0", "-3", "abc", "", "1.5", "99999999999999999999"}) {
        auto r = env.run({"event", "show", "acme/shop", "--", id});
        EXPECT_EQ(r.status, 1) << id;
        EXPECT_EQ(r.out, "") << id;
        EXPECT_EQ(r.err, errorLine("event ID must be a positive integer")) << id;
    }
}

// A 404 exits 1 with the reworded message; a 500, criteria missing organization, or a maintenance
// event exit 10, with empty stdout in every case.
TEST(EventShow, BackendFailures) {
    struct Case {
        int status;
        nlohmann::json body;
        int exitStatus;
        std::string message;
    } cases[] = {
        {404, nlohmann::json::object(), 1, "Event \"41\" was not found for project \"acme/shop\"."},
        {500, nlohmann::json::object(), 10, "Event request failed with status code 500"},
        {200, {{"event", baseEvent()}, {"criteria", {{"application", "shop"}}}}, 10,
         "Event response did not contain criteria"},
        {200,
         {{"event", {{"id", 41}, {"type", "maintenance"}}},
          {"criteria", {{"organization", "acme"}, {"application", "shop"}}}},
         10, "Event response did not contain release or marker details"},
    };
    for (const auto& c : cases) {
        ShowBed bed;
        bed.backend.onJSON("GET", "/apps/api/acme/shop/events/41", c.status, c.body.dump());
        auto r = bed.env.run({"event", "show", "acme/shop", "41"});
        EXPECT_EQ(r.status, c.exitStatus) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, errorLine(c.message));
    }
}

}  // namespace
