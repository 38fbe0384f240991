// `trace show|span|call --json`: the documents beside the text views of the
// same fixtures.
#include <gtest/gtest.h>

#include "json_checks.h"
#include "trace_fixture.h"

using namespace trace_fixture;
using nlohmann::ordered_json;

namespace {
using Words = std::vector<std::string>;
}

// With the beta off, show still returns the whole trace and reports the beta state as two members.
// Every follow-up argv puts "--" before the trace id, so names like "-dash" are not read as flags.
TEST(TraceJson, ShowCarriesTheTraceBottlenecksByImpactAndTheSuggestedCommands) {
    TraceSetup s(false);
    serveTrace(s.backend, traceBody());
    ordered_json doc = e2e::jsonOutput(s.env.run({"trace", "show", "abc123", "--json"}));
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["id"], "abc123");
    EXPECT_EQ(doc["transaction"], "GET /products");
    EXPECT_EQ(doc["wallTime"], 120);
    EXPECT_EQ(doc["url"], "https://q.test/o/acme/shop/trace/abc123");
    EXPECT_EQ(doc["layers"]["sql"], 40);
    EXPECT_EQ(doc["markdown"], "# Trace abc123\n## Summary\n\nSome text\n| a | b |\n");

    // Ordered as the text view lists them, related calls resolved from args and sorted.
    ASSERT_EQ(doc["bottlenecks"].size(), 3u);
    // slow_sql comes first because its impact, 0.5, is the highest of the three.
    const auto& first = doc["bottlenecks"][0];
    EXPECT_EQ(first["type"], "slow_sql");
    EXPECT_EQ(first["impact"], 0.5);
    EXPECT_EQ(first["relatedCalls"][0]["name"], "f2");
    EXPECT_EQ(first["relatedCalls"][0]["responseTimeUs"], 2500);
    // Call follow-ups come before span follow-ups, and the resolved related calls keep their
    // descending time order, f2 before f1.
    EXPECT_EQ(first["followUps"], ordered_json(std::vector<Words>{{"quillmar", "trace", "call", "--", "abc123", "f2"},
                                                                  {"quillmar", "trace", "call", "--", "abc123", "f1"},
                                                                  {"quillmar", "trace", "span", "--", "abc123", "s1"},
                                                                  {"quillmar", "trace", "span", "--", "abc123", "s2"}}));
    EXPECT_EQ(doc["bottlenecks"][1]["label"], "Low");
    EXPECT_EQ(doc["bottlenecks"][2]["followUps"][0], ordered_json(Words{"quillmar", "trace", "call", "--", "abc123", "-dash"}));

    // The trace-level follow-ups come from topSpanIds and topCallNames, with the span first.
    EXPECT_EQ(doc["followUps"], ordered_json(std::vector<Words>{{"quillmar", "trace", "span", "--", "abc123", "sp-1"},
                                                                {"quillmar", "trace", "call", "--", "abc123", "App\\Service::run"}}));
    // The beta notice is a member, not text.
    EXPECT_EQ(doc["aiAgentsBeta"], false);
    EXPECT_EQ(doc["aiAgentsBetaUrl"], s.backend.base() + "/settings/organizations/acme/beta-features");
}

// The text view decodes the trace without its span list; the document decodes
// the whole body, whether it came from the cache or was fetched with other limits.
TEST(TraceJson, ShowCarriesTheSpansFromTheCacheAndWithOtherLimits) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    // The first run fetches and caches the trace. The plain --json run is then answered from the
    // cache, and the --span-limit=3 run fetches again, which gives two requests in all.
    ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    for (const Words& args : {Words{"trace", "show", "abc123", "--json"},
                              Words{"trace", "show", "abc123", "--span-limit=3", "--json"}}) {
        ordered_json doc = e2e::jsonOutput(s.env.run(args));
        // args[3] names the failing run, either "--json" or "--span-limit=3".
        ASSERT_EQ(doc["spans"].size(), 2u) << args[3];
        EXPECT_EQ(doc["spans"][1]["id"], "sp 2");
    }
    EXPECT_EQ(s.traceRequests(), 2u) << "the first document came from the cache";
}

// A span list that does not decode is never read by the text view.
TEST(TraceJson, OnlyTheDocumentFailsOnASpanListThatDoesNotDecode) {
    TraceSetup s;
    auto body = traceBody();
    // A string where a list is expected, so only code that decodes the spans fails.
    body["trace"]["spans"] = "not a list";
    serveTrace(s.backend, body);
    auto text = s.env.run({"trace", "show", "abc123"});
    EXPECT_EQ(text.status, 0) << text.err;
    // rfind at position 0 checks that the output starts with the summary heading.
    EXPECT_EQ(text.out.rfind("\nTRACE ABC123SUMMARY\n", 0), 0u) << text.out;

    auto document = s.env.run({"trace", "show", "abc123", "--json"});
    // Exit status 10 with empty stdout, and the error object on stderr repeats that status.
    EXPECT_EQ(document.status, 10);
    EXPECT_EQ(document.out, "");
    EXPECT_NE(document.err.find("\"exitStatus\":10"), std::string::npos) << document.err;
}

TEST(TraceJson, SpanAndCallCarryTheirRecordsAndAddresses) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    ordered_json span = e2e::jsonOutput(s.env.run({"trace", "span", "abc123", "sp-1", "--json"}));
    EXPECT_EQ(span["traceId"], "abc123");
    EXPECT_EQ(span["id"], "sp-1");
    EXPECT_EQ(span["summary"], "SELECT product");
    EXPECT_EQ(span["duration_us"], 21000);
    EXPECT_EQ(span["self_time_us"], 20000);
    EXPECT_EQ(span["annotations"]["params"], ordered_json::parse(R"([1,"<a>"])"));
    EXPECT_EQ(span["stack"][0]["class"], "Foo");
    // The span URL is built from the backend base, not from the trace's own q.test url.
    EXPECT_EQ(span["url"], s.backend.base() + "/o/acme/shop/trace/abc123/quick?span=sp-1");

    // Registered after the span run; the call document's only follow-up leads back to trace show.
    serveCall(s.backend, callBody());
    ordered_json call = e2e::jsonOutput(s.env.run({"trace", "call", "abc123", "App\\Service::run", "--json"}));
    EXPECT_EQ(call["trace_id"], "abc123");
    EXPECT_EQ(call["call"]["name"], "App\\Service::run");
    EXPECT_EQ(call["call"]["total_time_ms"], 120);
    EXPECT_EQ(call["call"]["percentage_of_total"], 45.678);
    EXPECT_EQ(call["call"]["children"][1]["name"], "strlen");
    EXPECT_EQ(call["ui_url"], "https://q.test/call");
    EXPECT_EQ(call["followUps"], ordered_json::parse(R"([["quillmar", "trace", "show", "--", "abc123"]])"));
}

TEST(TraceJson, WithoutTheBetaSpanAndCallAnswerWithTheNoticeMembers) {
    TraceSetup s(false);
    // No trace route is registered here, yet both commands answer with only the two notice
    // members.
    for (const Words& args : {Words{"trace", "span", "abc123", "sp-1", "--json"}, Words{"trace", "call", "abc123", "run", "--json"}}) {
        ordered_json doc = e2e::jsonOutput(s.env.run(args));
        EXPECT_EQ(doc, ordered_json::parse(R"({"aiAgentsBeta":false,"aiAgentsBetaUrl":")" + s.backend.base() +
                                           R"(/settings/organizations/acme/beta-features"})"));
    }
}

TEST(TraceJson, FailuresAreOneErrorObjectOnStandardError) {
    TraceSetup s;
    // A 404 for the trace maps to exit 1 with a not-found message, while the 500 for the call
    // below maps to 10.
    s.backend.onJSON("GET", kTracePath, 404, "{}");
    e2e::expectJsonError(s.env.run({"trace", "show", "abc123", "--json"}), 1,
                         "Trace \"abc123\" was not found for project \"acme/shop\".");
    s.backend.onJSON("GET", "/apps/api/acme/shop/trace/abc123/call/.*", 500, "{}");
    e2e::expectJsonError(s.env.run({"trace", "call", "abc123", "x", "--json"}), 10,
                         "Trace call request failed with status code 500");
    // Parser failures too, without usage help.
    e2e::expectJsonError(s.env.run({"trace", "show", "--json"}), 1, "accepts 1 arg(s), received 0");
    e2e::expectJsonError(s.env.run({"trace", "show", "abc123", "--json", "--span-limit=-1"}), 1,
                         "Flag --span-limit must be greater than or equal to 0.");

    // A --jq expression that does not compile is refused before the backend is asked.
    const size_t before = s.backend.requests().size();
    auto bad = s.env.run({"trace", "show", "abc123", "--jq", ".bottlenecks[] |"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("jq: error"), std::string::npos) << bad.err;
    EXPECT_EQ(s.backend.requests().size(), before);
}

TEST(TraceJson, JqSelectsFromTheTrace) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    // Flags come before "--" and the trace id after it. The expression emits two values, and each
    // is printed on its own line.
    auto r = s.env.run({"trace", "show", "--jq", ".spans | max_by(.self_time_us) | .id, .self_time_us", "--", "abc123"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "sp-1\n20000\n");
}
