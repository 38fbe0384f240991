// `quillmar tracepoint list`: the page view with its follow-ups, the checks
// made before anything is read, and how backend answers become messages.
#include <gtest/gtest.h>

#include "json_checks.h"
#include "tracepoint_fixture.h"

using namespace tracepoint_e2e;

namespace {

json listAnswer(json tracepoints, json pagination, json echo = criteria(), std::string screen = "") {
    json answer = {{"tracepoints", std::move(tracepoints)}, {"criteria", std::move(echo)},
                   {"pagination", std::move(pagination)}};
    if (!screen.empty()) answer["app_link"] = screen;
    return answer;
}

// Page 2 of 3, asked for without filters: the backend's echo fills them in.
json middlePage() {
    return listAnswer({searchTracepoint(), bareTracepoint()}, {{"page", 2}, {"total_pages", 3}, {"total_items", 1234}},
                      criteria(), "https://q.test/tracepoints");
}

// The last page, with nothing left on it.
json emptyLastPage() {
    return listAnswer(json::array(), {{"page", 3}, {"total_pages", 3}, {"total_items", 1234}},
                      criteria("worker", "staging"));
}

TEST(TracepointList, PrintsThePageWithEchoedFiltersInTheNextPageHint) {
    Backend bed;
    bed.answerList(200, middlePage().dump());
    auto r = bed.env.run({"tracepoints", "list", "--page=2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Tracepoints\n\n"
              "Project:     acme/shop\n"
              "Environment: production\n"
              "Service:     web\n"
              "\nTRACEPOINTS (1234)\n"
              "  ID  |   CREATED   |  STATUS   | TYPE |              TRANSACTION               | TRACES | AGGREGATED TRACE \n"
              "------+-------------+-----------+------+----------------------------------------+--------+------------------\n"
              " 4711 | 3 hours ago | active    | cli  | App\\Controller\\SearchController::index |   1234 | agg-77           \n"
              "   12 | n/a         | completed | -    | cron:cleanup                           |      0 | -                \n"
              "Inspect a tracepoint: quillmar tracepoint show acme/shop 4711\n"
              "Page 2 of 3 \u00b7 1,234 tracepoints\n"
              "Next page: quillmar tracepoint list acme/shop --environment=production --service=web --page=3\n"
              "Tracepoint screen: " + link("https://q.test/tracepoints") + "\n"
              "\n");
    auto sent = bed.backend.requestsTo(kListPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "page=2");
    EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer test-token");
}

TEST(TracepointList, EmptyLastPage) {
    Backend bed;
    bed.answerList(200, emptyLastPage().dump());
    auto r = bed.env.run({"tracepoint", "list", "acme/shop", "--page=3", "-s", "worker", "-e", "staging"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Tracepoints\n\n"
              "Project:     acme/shop\nEnvironment: staging\nService:     worker\n"
              "\nTRACEPOINTS (1234)\n"
              "No tracepoints on this page.\n"
              "Page 3 of 3 \u00b7 1,234 tracepoints\n"
              "\n");
    EXPECT_EQ(bed.backend.requestsTo(kListPath).at(0).query, "env=staging&page=3&s=worker");
}

TEST(TracepointList, JsonCarriesThePageAndTheTextViewsFollowUps) {
    struct Case {
        json answer;
        std::vector<std::string> args;
        json ids;
        json url;
        json followUps;
    };
    const std::vector<Case> cases{
        {middlePage(), {"tracepoints", "list", "--page=2", "--json"}, {4711, 12}, "https://q.test/tracepoints",
         {{"quillmar", "tracepoint", "show", "acme/shop", "4711"},
          {"quillmar", "tracepoint", "list", "acme/shop", "--environment=production", "--service=web", "--page=3"}}},
        {emptyLastPage(), {"tracepoint", "list", "acme/shop", "--page=3", "-s", "worker", "-e", "staging", "--json"},
         json::array(), nullptr, json::array()},
    };
    for (const auto& c : cases) {
        Backend bed;
        bed.answerList(200, c.answer.dump());
        json doc = e2e::jsonOutput(bed.env.run(c.args));
        ASSERT_TRUE(doc.is_object());
        const json& echo = c.answer["criteria"];
        EXPECT_EQ(doc["project"], "acme/shop");
        EXPECT_EQ(doc["environment"], echo["environment"]);
        EXPECT_EQ(doc["service"], echo["service"]);
        EXPECT_EQ(doc["page"], c.answer["pagination"]["page"]);
        EXPECT_EQ(doc["totalPages"], 3);
        EXPECT_EQ(doc["totalItems"], 1234);
        ASSERT_TRUE(doc["tracepoints"].is_array());
        json ids = json::array();
        for (const auto& tracepoint : doc["tracepoints"]) ids.push_back(tracepoint["id"]);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(doc["url"], c.url);
        EXPECT_EQ(doc["followUps"], c.followUps);
    }
}

// The table's cells come from the records: times as RFC 3339 (null for
// none) where the text says "3 hours ago" or "n/a".
TEST(TracepointList, JsonTracepointsKeepTheirWireMembers) {
    Backend bed;
    bed.answerList(200, middlePage().dump());
    auto doc = e2e::jsonOutput(bed.env.run({"tracepoints", "list", "--page=2", "--json"}));
    ASSERT_EQ(doc["tracepoints"].size(), 2u);
    const auto& search = doc["tracepoints"][0];
    EXPECT_EQ(search["created_at"], rfc3339At(-3 * 3600));
    EXPECT_EQ(search["status"], "active");
    EXPECT_EQ(search["generated_by"], "cli");
    EXPECT_EQ(search["transaction"]["identifier"], "App\\Controller\\SearchController::index");
    EXPECT_EQ(search["traces"], 1234);
    EXPECT_EQ(search["aggregated_trace"]["id"], "agg-77");
    const auto& bare = doc["tracepoints"][1];
    EXPECT_TRUE(bare["created_at"].is_null());
    EXPECT_FALSE(bare.contains("aggregated_trace"));
}

TEST(TracepointList, PageIsCheckedBeforeTheSettings) {
    e2e::TestEnv bare;  // no settings at all
    for (const char* page : {"--page=0", "--page=-1"}) {
        auto r = bare.run({"tracepoint", "list", page});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, errorOutput("--page must be a positive integer"));
        EXPECT_EQ(r.out, "");
    }
}

TEST(TracepointList, Failures) {
    struct Case {
        int httpStatus;
        std::string body;
        std::vector<std::string> flags;
        int exitStatus;
        std::string message;
    };
    const json onePage = {{"page", 1}, {"total_pages", 1}, {"total_items", 0}};
    json thirdInvalid = json::array({searchTracepoint(), bareTracepoint(), bareTracepoint()});
    thirdInvalid[2]["status"] = "paused";
    const std::vector<Case> cases{
        {200, listAnswer(json::array(), onePage).dump(), {"--service=www"}, 1,
         "Service \"www\" was not found for project \"acme/shop\"."},
        {200, listAnswer(json::array(), onePage).dump(), {"-e", "stag\"ing"}, 1,
         "Environment \"stag\\\"ing\" was not found for project \"acme/shop\"."},
        {200, listAnswer(json::array(), onePage, {{"organization", "acme"}}).dump(), {}, 10,
         "Tracepoints response did not contain criteria"},
        {200, listAnswer(json::array(), {{"page", 1}, {"total_pages", 0}, {"total_items", 0}}).dump(), {}, 10,
         "Tracepoints response contained invalid pagination"},
        {200, listAnswer(json::array(), {{"page", 2}, {"total_pages", 3}, {"total_items", 0}}).dump(), {}, 10,
         "Tracepoints response contained invalid pagination"},
        {200, listAnswer(json::array(), onePage, [] { json c = criteria(); c["callgraphs_only"] = true; return c; }()).dump(),
         {}, 10, "Tracepoints response did not contain the requested callgraph filter"},
        {200, listAnswer(thirdInvalid, onePage).dump(), {}, 10, "invalid tracepoint status in response: \"paused\""},
        {200, listAnswer(json::array({{{"id", 3}, {"status", "active"}}}), onePage).dump(), {}, 10,
         "Tracepoint response did not contain tracepoint details"},
        {404, "{}", {}, 10, "Tracepoints not found"},
        {503, "<html>down</html>", {}, 10, "Tracepoints request failed with status code 503"},
    };
    for (const auto& c : cases) {
        Backend bed;
        bed.answerList(c.httpStatus, c.body);
        std::vector<std::string> args{"tracepoint", "list"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = bed.env.run(args);
        EXPECT_EQ(r.status, c.exitStatus) << c.message;
        EXPECT_EQ(r.err, errorOutput(c.message));
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST(TracepointList, TimeNotInRFC3339FailsTheList) {
    Backend bed;
    json tracepoint = searchTracepoint();
    tracepoint["created_at"] = "2024-05-01 12:00:00";
    bed.answerList(200, listAnswer({tracepoint}, {{"page", 1}, {"total_pages", 1}, {"total_items", 1}}).dump());
    auto r = bed.env.run({"tracepoint", "list"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.out, "");
}

}  // namespace
