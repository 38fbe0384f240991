// `quillmar tracepoint show`: the detail view, the ID checks made before
// anything is read, and how backend answers become messages.
#include <gtest/gtest.h>

#include "json_checks.h"
#include "tracepoint_fixture.h"

using namespace tracepoint_e2e;

namespace {

json detailsAnswer(json tracepoint) {
    json echo = criteria();
    return {{"tracepoint", std::move(tracepoint)}, {"criteria", echo}};
}

// The search tracepoint with two retained traces, one of them without a URL.
json searchTracepointWithTraces() {
    json tracepoint = searchTracepoint();
    tracepoint["trace_list"] = {
        {{"id", "tr-1"}, {"response_time_ms", 1500}, {"has_callgraph", true}, {"url", "https://shop.test/search?q=a"}},
        {{"id", "-tr-2"}, {"response_time_ms", 80}, {"has_callgraph", false}, {"url", ""}}};
    return tracepoint;
}

TEST(TracepointShow, FullDetailsWithAggregateAndTraces) {
    Backend bed;
    bed.answerShow(200, detailsAnswer(searchTracepointWithTraces()).dump());
    auto r = bed.env.run({"tracepoint", "show", "4711"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Tracepoint\n\n"
              "Project:                  acme/shop\n"
              "Tracepoint ID:            4711\n"
              "Status:                   active\n"
              "Transaction:              App\\Controller\\SearchController::index (GET /search)\n"
              "Environment:              production\n"
              "Service:                  web\n"
              "Created:                  " + shownAt(-3 * 3600) + " UTC (3 hours ago)\n"
              "Active until:             " + shownAt(3600 + 30) + " UTC (1 hour from now)\n"
              "Duration:                 240 minutes\n"
              "Callgraphs enabled:       yes\n"
              "Collected traces:         1234\n"
              "Collected callgraphs:     3\n"
              "Aggregated trace:         agg-77\n"
              "Aggregate response time:  12,345 ms\n"
              "Inspect aggregated trace: quillmar trace show -- agg-77\n"
              "Aggregated trace URL:     " + link("https://q.test/agg-77") + "\n"
              "UI URL:                   " + link("https://q.test/tp/4711") + "\n"
              "\nRETAINED TRACES (2)\n"
              " CALLGRAPH | TRACE ID | RESPONSE TIME |             URL              \n"
              "-----------+----------+---------------+------------------------------\n"
              " yes       | tr-1     |      1,500 ms | https://shop.test/search?q=a \n"
              " no        | -tr-2    |         80 ms | n/a                          \n"
              "Inspect a trace: quillmar trace show -- tr-1\n"
              "All retained traces: " + link("https://q.test/tp/4711/traces") + "\n"
              "\n");
    EXPECT_EQ(bed.backend.requestsTo(kListPath + "/4711").size(), 1u);
}

TEST(TracepointShow, BareTracepointShowsTwelveFields) {
    Backend bed;
    bed.answerShow(200, detailsAnswer(bareTracepoint()).dump());
    auto r = bed.env.run({"tracepoint", "show", "acme/shop", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Tracepoint\n\n"
              "Project:              acme/shop\n"
              "Tracepoint ID:        12\n"
              "Status:               completed\n"
              "Transaction:          cron:cleanup\n"
              "Environment:          \n"
              "Service:              \n"
              "Created:              n/a\n"
              "Active until:         n/a\n"
              "Duration:             0 minutes\n"
              "Callgraphs enabled:   no\n"
              "Collected traces:     0\n"
              "Collected callgraphs: 0\n"
              "\nRETAINED TRACES (0)\n"
              "No traces remain within retention for this tracepoint.\n"
              "\n");
}

TEST(TracepointShow, JsonCarriesTheTracepointAndItsFollowUps) {
    Backend bed;
    bed.answerShow(200, detailsAnswer(searchTracepointWithTraces()).dump());
    json doc = e2e::jsonOutput(bed.env.run({"tracepoint", "show", "4711", "--json"}));
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["id"], 4711);
    EXPECT_EQ(doc["status"], "active");
    EXPECT_EQ(doc["transaction"]["identifier"], "App\\Controller\\SearchController::index");
    EXPECT_EQ(doc["transaction"]["name"], "GET /search");
    EXPECT_EQ(doc["environment"], "production");
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["created_at"], rfc3339At(-3 * 3600));
    EXPECT_EQ(doc["active_until"], rfc3339At(3600 + 30));
    EXPECT_EQ(doc["duration_minutes"], 240);
    EXPECT_EQ(doc["enable_callgraph"], true);
    EXPECT_EQ(doc["traces"], 1234);
    EXPECT_EQ(doc["callgraphs"], 3);
    EXPECT_EQ(doc["aggregated_trace"],
              json({{"id", "agg-77"}, {"response_time_ms", 12345}, {"app_link", "https://q.test/agg-77"}}));
    EXPECT_EQ(doc["app_link"], "https://q.test/tp/4711");
    EXPECT_EQ(doc["traces_link"], "https://q.test/tp/4711/traces");
    ASSERT_EQ(doc["trace_list"].size(), 2u);
    EXPECT_EQ(doc["trace_list"][0]["id"], "tr-1");
    EXPECT_EQ(doc["trace_list"][0]["response_time_ms"], 1500);
    EXPECT_EQ(doc["trace_list"][0]["has_callgraph"], true);
    EXPECT_EQ(doc["trace_list"][0]["url"], "https://shop.test/search?q=a");
    EXPECT_EQ(doc["trace_list"][1]["id"], "-tr-2");
    EXPECT_EQ(doc["followUps"], json({{"quillmar", "trace", "show", "--", "agg-77"},
                                      {"quillmar", "trace", "show", "--", "tr-1"}}));
}

// Nothing to follow up and no traces: the same members, empty.
TEST(TracepointShow, JsonOfABareTracepoint) {
    Backend bed;
    bed.answerShow(200, detailsAnswer(bareTracepoint()).dump());
    json doc = e2e::jsonOutput(bed.env.run({"tracepoint", "show", "acme/shop", "12", "--json"}));
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["id"], 12);
    EXPECT_TRUE(doc["created_at"].is_null());
    EXPECT_TRUE(doc["active_until"].is_null());
    EXPECT_FALSE(doc.contains("aggregated_trace"));
    EXPECT_EQ(doc["trace_list"], json::array());
    EXPECT_EQ(doc["followUps"], json::array());
}

TEST(TracepointShow, JsonFailuresGoToStandardError) {
    struct Case {
        int httpStatus;
        int exitStatus;
        std::string message;
    } cases[] = {
        {404, 1, "Tracepoint 12 was not found for project \"acme/shop\"."},
        {500, 10, "Tracepoint request failed with status code 500"},
    };
    for (const auto& c : cases) {
        Backend bed;
        bed.answerShow(c.httpStatus, "{}");
        e2e::expectJsonError(bed.env.run({"tracepoint", "show", "0012", "--json"}), c.exitStatus, c.message);
    }
}

TEST(TracepointShow, IDIsCheckedBeforeTheSettings) {
    e2e::TestEnv bare;  // no settings at all
    for (auto args : std::vector<std::vector<std::string>>{{"abc"}, {"acme/shop", "abc"}, {"0"}, {"--", "-3"}, {"1.5"},
                                                            {"99999999999999999999"}}) {
        args.insert(args.begin(), {"tracepoint", "show"});
        auto r = bare.run(args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_EQ(r.err, errorOutput("tracepoint_id must be a positive integer"));
        EXPECT_EQ(r.out, "");
    }
}

TEST(TracepointShow, IDIsRequestedAsTypedAndReportedAsParsed) {
    Backend bed;
    bed.answerShow(404, "{}");
    auto r = bed.env.run({"tracepoint", "show", "0012"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, errorOutput("Tracepoint 12 was not found for project \"acme/shop\"."));
    EXPECT_EQ(bed.backend.requestsTo(kListPath + "/0012").size(), 1u);

    r = bed.env.run({"tracepoint", "show", "+7"});
    EXPECT_EQ(r.err, errorOutput("Tracepoint 7 was not found for project \"acme/shop\"."));
    EXPECT_EQ(bed.backend.requestsTo(kListPath + "/%2B7").size() + bed.backend.requestsTo(kListPath + "/+7").size(),
              1u);
}

TEST(TracepointShow, Failures) {
    struct Case {
        int httpStatus;
        std::string body;
        std::string message;
    };
    json badStatus = bareTracepoint();
    badStatus["status"] = "paused";
    json noTransaction = bareTracepoint();
    noTransaction["transaction"]["id"] = 0;
    const std::vector<Case> cases{
        {200, json{{"tracepoint", bareTracepoint()}, {"criteria", {{"application", "shop"}}}}.dump(),
         "Tracepoint response did not contain criteria"},
        {200, detailsAnswer(badStatus).dump(), "invalid tracepoint status in response: \"paused\""},
        {200, detailsAnswer(noTransaction).dump(), "Tracepoint response did not contain tracepoint details"},
        {500, "oops", "Tracepoint request failed with status code 500"},
    };
    for (const auto& c : cases) {
        Backend bed;
        bed.answerShow(c.httpStatus, c.body);
        auto r = bed.env.run({"tracepoint", "show", "12"});
        EXPECT_EQ(r.status, 10) << c.message;
        EXPECT_EQ(r.err, errorOutput(c.message));
        EXPECT_EQ(r.out, "");
    }
}

TEST(TracepointShow, UnknownProjectIsAResolutionError) {
    Backend bed;
    auto r = bed.env.run({"tracepoint", "show", "acme/nope", "12"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(bed.backend.requestsTo(kListPath + "/12").empty());
}

}  // namespace
