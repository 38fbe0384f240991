// `quillmar event list`: the request, the view, local checks and backend failures.
#include <gtest/gtest.h>
#include <httplib.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::FakeBackend;
using e2e::errorLine;
using e2e::TestEnv;

namespace {

// The list endpoint for acme/shop, the default project of ListBed.
const std::string kEventsPath = "/apps/api/acme/shop/events";
// The app_link of event 41, shown as a terminal hyperlink in the text view.
const std::string kLink = "https://app.example/e/41";

// The written settings name acme/shop as the default project, so runs without a project argument
// still query kEventsPath.
struct ListBed {
    FakeBackend backend;
    TestEnv env;
    ListBed() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}});
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    }
};

// The criteria the backend echoes back. The list checks them against what was asked: a different
// service or environment fails, and so does a missing member.
nlohmann::json eventCriteria(const std::string& service = "web", const std::string& end = "") {
    return {{"organization", "acme"}, {"application", "shop"}, {"environment", "production"},
            {"service", service},     {"end", end}};
}

// Page 2 of a range ending at 2024-05-01 10:00, with more to come.
nlohmann::json middleEventPage() {
    // Event 41 has a date, a service and a link. Event 40 has a blank date, which prints n/a, and
    // service "__all", which prints All.
    return {{"events",
             {{{"id", 41}, {"type", "release"}, {"name", "Deployed v2.4.0"}, {"event_date", "2024-05-01 09:12:00"},
               {"service", "web"}, {"app_link", kLink}},
              {{"id", 40}, {"type", "marker"}, {"name", "Cache warmup"}, {"event_date", "  "}, {"service", "__all"}}}},
            {"criteria", eventCriteria("web", "2024-05-01 10:00")},
            {"pagination", {{"page", 2}, {"has_more", true}}}};
}
// Flags matching middleEventPage: the answer's page must equal the requested page, and its
// criteria service must equal --service.
const std::vector<std::string> kMiddlePageFlags{"--service=web", "-e", "production", "--minutes=90", "--page=2",
                                                "--end=2024-05-01 10:00"};

// Nothing on the first page of the last 24 hours, yet more pages.
nlohmann::json emptyFirstPage() {
    return {{"events", nlohmann::json::array()},
            {"criteria", eventCriteria("")},
            {"pagination", {{"page", 1}, {"has_more", true}}}};
}

// 90 minutes prints as 1.5 hours. Each event gets "UTC" after its date and an inspect command.
// Because has_more is true, a next-page command appears with page 3 and the end time in single
// quotes, since it contains a space.
TEST(EventList, PrintsEventsWithInspectAndNextPageCommands) {
    ListBed bed;
    bed.backend.onJSON("GET", kEventsPath, 200, middleEventPage().dump());

    std::vector<std::string> args{"event", "list"};
    args.insert(args.end(), kMiddlePageFlags.begin(), kMiddlePageFlags.end());
    auto r = bed.env.run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The link uses the OSC 8 escape, wrapping the URL as both target and visible text.
    EXPECT_EQ(r.out,
              "\nQuillmar Events\n\n"
              "Project:     acme/shop\n"
              "Environment: production\n"
              "Service:     web\n"
              "Events cover 1.5 hours ending at 2024-05-01 10:00 UTC.\n"
              "\nRELEASES AND MARKERS\n"
              "release: Deployed v2.4.0\n"
              "  Event ID: 41\n"
              "  Date:     2024-05-01 09:12:00 UTC\n"
              "  Service:  web\n"
              "  UI URL:   \x1b]8;;" + kLink + "\x1b\\" + kLink + "\x1b]8;;\x1b\\\n"
              "Inspect event: quillmar event show acme/shop 41\n"
              "marker: Cache warmup\n"
              "  Event ID: 40\n"
              "  Date:     n/a\n"
              "  Service:  All\n"
              "Inspect event: quillmar event show acme/shop 40\n"
              "Next page: quillmar event list acme/shop --environment=production --service=web --minutes=90 "
              "--end='2024-05-01 10:00' --page=3\n"
              "Page 2\n\n");
    auto sent = bed.backend.requestsTo(kEventsPath);
    ASSERT_EQ(sent.size(), 1u);
    // Query keys are sent as env, m, page, s, ts, and the end time is form-encoded: the space
    // becomes '+' and the colon %3A.
    EXPECT_EQ(sent[0].query, "env=production&m=90&page=2&s=web&ts=2024-05-01+10%3A00");
    EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer test-token");
}

// Without flags, only minutes 1440 and page 1 are sent. The header takes its environment from the
// echoed criteria and keeps an empty service empty, and "events" works as an alias. An empty
// NO_COLOR still leaves colour on: headers are bold and hints dim.
TEST(EventList, EmptyFirstPageWithDefaults) {
    ListBed bed;
    bed.backend.onJSON("GET", kEventsPath, 200, emptyFirstPage().dump());
    bed.env.env["NO_COLOR"] = "";

    auto r = bed.env.run({"events", "list", "acme/shop"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The header keeps an empty service empty; the next page starts at 2.
    EXPECT_EQ(r.out,
              "\n\x1b[1mQuillmar Events\x1b[0m\n\n"
              "\x1b[1mProject:\x1b[0m     acme/shop\n"
              "\x1b[1mEnvironment:\x1b[0m production\n"
              "\x1b[1mService:\x1b[0m     \n"
              "Events cover the last 24 hours.\n"
              "\n\x1b[1mRELEASES AND MARKERS\x1b[0m\n"
              "\x1b[2mNo releases or markers matched this range.\x1b[0m\n"
              "\x1b[2mNext page: quillmar event list acme/shop --environment=production --minutes=1440 --page=2\x1b[0m\n"
              "Page 1\n\n");
    auto sent = bed.backend.requestsTo(kEventsPath);
    ASSERT_EQ(sent.size(), 1u);
    // No env, s or ts keys are sent when those flags are absent.
    EXPECT_EQ(sent[0].query, "m=1440&page=1");
}

// The JSON header gives the end in RFC 3339 form, or null when there is none. followUps are argv
// arrays, so the end needs no quoting there. The next page is page + 1 in both cases: 3 after 2
// and 2 after 1.
TEST(EventList, JsonCarriesTheRangeTheEventsAndTheTextViewsFollowUps) {
    using nlohmann::json;
    std::vector<std::string> middle{"event", "list", "--json"};
    middle.insert(middle.end(), kMiddlePageFlags.begin(), kMiddlePageFlags.end());
    struct Case {
        json answer;
        std::vector<std::string> args;
        json header;  // project, environment, service, minutes, end, page, hasMore
        json ids;
        json followUps;
    };
    const std::vector<Case> cases{
        {middleEventPage(), middle,
         {{"project", "acme/shop"}, {"environment", "production"}, {"service", "web"}, {"minutes", 90},
          {"end", "2024-05-01T10:00:00Z"}, {"page", 2}, {"hasMore", true}},
         {41, 40},
         {{"quillmar", "event", "show", "acme/shop", "41"},
          {"quillmar", "event", "show", "acme/shop", "40"},
          {"quillmar", "event", "list", "acme/shop", "--environment=production", "--service=web", "--minutes=90",
           "--end=2024-05-01 10:00", "--page=3"}}},
        {emptyFirstPage(), {"events", "list", "acme/shop", "--json"},
         {{"project", "acme/shop"}, {"environment", "production"}, {"service", ""}, {"minutes", 1440},
          {"end", nullptr}, {"page", 1}, {"hasMore", true}},
         json::array(),
         {{"quillmar", "event", "list", "acme/shop", "--environment=production", "--minutes=1440", "--page=2"}}},
    };
    for (const auto& c : cases) {
        ListBed bed;
        bed.backend.onJSON("GET", kEventsPath, 200, c.answer.dump());
        json doc = e2e::jsonOutput(bed.env.run(c.args));
        ASSERT_TRUE(doc.is_object());
        // Keys are compared one at a time, so extra members in the document do not fail the test.
        for (const auto& [key, value] : c.header.items()) EXPECT_EQ(doc[key], value) << key;
        ASSERT_TRUE(doc["events"].is_array());
        json ids = json::array();
        // Only the ids are compared here, which checks both the order and the count of events.
        for (const auto& event : doc["events"]) ids.push_back(event["id"]);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(doc["followUps"], c.followUps);
    }
}

// The blocks' values are the records' own: the date as delivered, "__all"
// where the text says "All", the link under its wire key.
TEST(EventList, JsonEventsKeepTheirWireMembers) {
    // Unlike the text view, the blank date and "__all" stay as received, and only a present date
    // is turned into RFC 3339.
    ListBed bed;
    bed.backend.onJSON("GET", kEventsPath, 200, middleEventPage().dump());
    std::vector<std::string> args{"event", "list", "--json"};
    args.insert(args.end(), kMiddlePageFlags.begin(), kMiddlePageFlags.end());
    nlohmann::json doc = e2e::jsonOutput(bed.env.run(args));
    ASSERT_EQ(doc["events"].size(), 2u);
    EXPECT_EQ(doc["events"][0]["type"], "release");
    EXPECT_EQ(doc["events"][0]["name"], "Deployed v2.4.0");
    // "2024-05-01 09:12:00" becomes "2024-05-01T09:12:00Z".
    EXPECT_EQ(doc["events"][0]["event_date"], "2024-05-01T09:12:00Z");
    EXPECT_EQ(doc["events"][0]["app_link"], kLink);
    EXPECT_EQ(doc["events"][1]["service"], "__all");
}

// With no settings, each flag error must come first. --end must be exactly "YYYY-MM-DD HH:MM":
// month 13, a T separator and seconds are all refused. Minutes must lie within 60–1440 inclusive,
// and page must be at least 1. The checks run in the order end, minutes, page: case two fails on
// --end and case four on --minutes.
TEST(EventList, FlagsAreCheckedBeforeAnythingIsRead) {
    struct Case {
        std::vector<std::string> flags;
        std::string message;
    } cases[] = {
        {{"--end=2024-13-01 10:00"}, "--end must be a UTC date in YYYY-MM-DD HH:MM format"},
        {{"--end=2024-05-01T10:00", "--minutes=30", "--page=0"}, "--end must be a UTC date in YYYY-MM-DD HH:MM format"},
        {{"--end=2024-05-01 10:00:00"}, "--end must be a UTC date in YYYY-MM-DD HH:MM format"},
        {{"--minutes=59", "--page=0"}, "--minutes must be between 60 and 1440"},
        {{"--minutes=1441"}, "--minutes must be between 60 and 1440"},
        {{"--page=0"}, "--page must be a positive integer"},
        {{"--page=-2"}, "--page must be a positive integer"},
    };
    TestEnv env;  // no settings at all: the flag error must come first
    for (const auto& c : cases) {
        std::vector<std::string> args{"event", "list"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = env.run(args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, errorLine(c.message));
    }
}

// Each answer exits 10 with empty stdout. The failures are criteria missing application and
// environment, a "worker" service against the requested web, a staging environment against
// production, page 2 against the default page 1, a maintenance event, a release with id 0 and no
// name, and the 500 and 404 statuses.
TEST(EventList, BackendAnswersThatFailTheList) {
    auto page = [](int n) { return nlohmann::json{{"page", n}, {"has_more", false}}; };
    nlohmann::json release = {{"id", 1}, {"type", "release"}, {"name", "v1"}};
    struct Case {
        int status;
        nlohmann::json body;
        std::string message;
    } cases[] = {
        {200, {{"events", {release}}, {"criteria", {{"organization", "acme"}}}, {"pagination", page(1)}},
         "Events response did not contain criteria"},
        {200, {{"events", {release}}, {"criteria", eventCriteria("worker")}, {"pagination", page(1)}}, "Service not found"},
        {200,
         {{"events", {release}},
          {"criteria", {{"organization", "acme"}, {"application", "shop"}, {"service", "web"}, {"environment", "staging"}}},
          {"pagination", page(1)}},
         "Environment not found"},
        {200, {{"events", {release}}, {"criteria", eventCriteria()}, {"pagination", page(2)}},
         "Events response contained invalid pagination"},
        {200,
         {{"events", {release, {{"id", 2}, {"type", "maintenance"}, {"name", "db"}}}},
          {"criteria", eventCriteria()},
          {"pagination", page(1)}},
         "Event response did not contain release or marker details"},
        {200,
         {{"events", {{{"id", 0}, {"type", "release"}}}}, {"criteria", eventCriteria()}, {"pagination", page(1)}},
         "Event response did not contain release or marker details"},
        {500, {{"error", "boom"}}, "Events request failed with status code 500"},
        {404, nlohmann::json::object(), "Events not found"},
    };
    for (const auto& c : cases) {
        ListBed bed;
        bed.backend.onJSON("GET", kEventsPath, c.status, c.body.dump());
        // The explicit service and environment are what the echoed criteria are checked against.
        auto r = bed.env.run({"event", "list", "--service=web", "--environment=production"});
        EXPECT_EQ(r.status, 10) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, errorLine(c.message));
    }
}

// A project missing from settings exits 1 and no events request is sent.
TEST(EventList, UnknownProjectIsAResolutionError) {
    ListBed bed;
    auto r = bed.env.run({"event", "list", "acme/nope"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, errorLine("Unknown Quillmar project \"acme/nope\""));
    EXPECT_TRUE(bed.backend.requestsTo("/apps/api/acme/nope/events").empty());
}

}  // namespace
