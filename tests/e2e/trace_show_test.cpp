// `quillmar trace show`: the detailed summary of an earlier trace.
#include <gtest/gtest.h>

#include "trace_fixture.h"

using namespace trace_fixture;

namespace {

const std::string kDetailedSummary =
    "\nTRACE ABC123SUMMARY\nSome text\n| a | b |\n\n\n"
    "\nBOTTLENECKS (3)\n"
    "\nslow_sql\n"
    "  Type:    slow_sql\n"
    "  Impact:  50.0%\n"
    "\n  Line one\n\n  Line two\n"
    "\n  Details:\n"
    "    * count: 3\n"
    "    * empty: \"\"\n"
    "    * flag: true\n"
    "    * ids: 1, 2, 3, and 1 more\n"
    "    * names: a, b, c, and 2 more\n"
    "    * nothing: null\n"
    "    * obj: {\"a\":\"\\u003cx\\u003e\",\"b\":1}\n"
    "    * ratio: 2.50\n"
    "    * wt: 2.50 ms\n"
    "\n  Related calls:\n"
    "    * f2 | 2.50 ms | quillmar trace call -- abc123 f2\n"
    "    * f1 | 1.50 ms | quillmar trace call -- abc123 f1\n"
    "\n  Related spans:\n"
    "    * s1 | 12.3 ms | quillmar trace span -- abc123 s1\n"
    "    * Query | 1.00 ms | quillmar trace span -- abc123 s2\n"
    "\nLow\n"
    "  Type:    a\n"
    "  Impact:  20.0%\n"
    "\nAlso low\n"
    "  Type:    b\n"
    "  Impact:  20.0%\n"
    "\n  Related calls:\n"
    "    * -dash | 200 ms | quillmar trace call -- abc123 -dash\n"
    "    * x::y | 0.10 ms | quillmar trace call -- abc123 x::y\n"
    "\nINSPECT TOP SPANS\n"
    "* quillmar trace span -- abc123 sp-1\n"
    "\nINSPECT TOP CALLS\n"
    "* quillmar trace call -- abc123 'App\\Service::run'\n";

}  // namespace

// One run checks the exact text, the request and that stderr stays empty. A second run in the same
// setup turns styling on and checks only for the escape sequences.
TEST(TraceShow, PrintsTheDetailedSummary) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    auto r = s.env.run({"trace", "show", "abc123"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kDetailedSummary);

    auto requests = s.backend.requestsTo(kTracePath);
    ASSERT_EQ(requests.size(), 1u);
    // Without limit flags both limits are sent at their default of 50, with call-limit first.
    EXPECT_EQ(requests[0].query, "call-limit=50&span-limit=50");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer test-token");
    // The request carries only the bearer token from the settings and no Accept header at all.
    EXPECT_EQ(requests[0].headers.count("accept"), 0u);

    // With styling: bold titles and headings, dim commands.
    s.env.env["NO_COLOR"] = "";
    // NO_COLOR present but empty, together with TERM=xterm, is expected to turn styling on. SGR 1
    // marks bold, 2 marks dim, and each styled run is closed with 0.
    s.env.env["TERM"] = "xterm";
    auto styled = s.env.run({"trace", "show", "abc123"});
    // Title and SUMMARY are two separate bold runs, which is why the plain text shows them joined
    // as TRACE ABC123SUMMARY.
    EXPECT_NE(styled.out.find("\x1b[1mTRACE ABC123\x1b[0m\x1b[1mSUMMARY\x1b[0m\nSome text"), std::string::npos);
    EXPECT_NE(styled.out.find("\n\x1b[1mslow_sql\x1b[0m\n"), std::string::npos);
    EXPECT_NE(styled.out.find("\x1b[2m* quillmar trace span -- abc123 sp-1\x1b[0m\n"), std::string::npos);
}

// TraceSetup(false) sets up a project without the AI agents beta, as the test name says. The
// summary is still printed in full.
TEST(TraceShow, ProjectWithoutAiAgentsBetaGetsTheNoticeAfterTheSummary) {
    TraceSetup s(false);
    serveTrace(s.backend, traceBody());
    auto r = s.env.run({"trace", "show", "abc123"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The notice follows the unchanged summary after one blank line.
    EXPECT_EQ(r.out, kDetailedSummary + "\n" + betaNotice(s.backend.base()));
}

// With empty markdown the command builds its own block from the trace fields, and the inspect
// sections still follow it.
TEST(TraceShow, EmptyMarkdownFallsBackToThePlainSummaryBlock) {
    TraceSetup s;
    auto body = traceBody();
    body["trace"]["markdown"] = "";
    body["trace"]["bottlenecks"] = nlohmann::json::array();
    body["trace"]["spanId"] = "sp-7";
    serveTrace(s.backend, body);
    auto r = s.env.run({"trace", "show", "abc123"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The expected block lists SQL twice, at 5 ms and 40 ms, so timing entries are not merged by
    // label.
    EXPECT_EQ(r.out,
              "\nTRACE SUMMARY\n"
              "  Transaction: GET /products\n"
              "  Trace URL:   " + link("https://q.test/o/acme/shop/trace/abc123") + "\n"
              "  Span ID:     sp-7\n"
              "\n"
              "  Total: 120 ms\n"
              "  SQL:   5 ms\n"
              "  *foo:  7 ms\n"
              "  SQL:   40 ms\n"
              "\nINSPECT TOP SPANS\n"
              "* quillmar trace span -- abc123 sp-1\n"
              "\nINSPECT TOP CALLS\n"
              "* quillmar trace call -- abc123 'App\\Service::run'\n");
}

// The bare environment has no settings, so exit status 1 with the flag message shows that the
// limits are checked before any settings are read.
TEST(TraceShow, LimitsAreValidatedFirstAndOtherLimitsBypassTheCache) {
    e2e::TestEnv bare;  // no settings at all: the flags are checked first
    auto negative = bare.run({"trace", "show", "--span-limit", "-1", "abc123"});
    EXPECT_EQ(negative.status, 1);
    EXPECT_EQ(negative.err, errorLine("Flag --span-limit must be greater than or equal to 0."));
    // The --flag=value form is validated the same way.
    auto negativeCall = bare.run({"trace", "show", "--call-limit=-5", "abc123"});
    EXPECT_EQ(negativeCall.status, 1);
    EXPECT_NE(negativeCall.err.find("Flag --call-limit must be greater than or equal to 0."), std::string::npos);

    TraceSetup s;
    serveTrace(s.backend, traceBody());
    // Both runs fetch the trace. With limits other than the defaults the cache is neither read
    // nor, as shown below, written.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(s.env.run({"trace", "show", "--span-limit", "0", "--call-limit", "0", "abc123"}).status, 0);
    // Changing one limit is enough to skip the cache. The query still carries the default
    // call-limit=50, and this is the third request checked below.
    EXPECT_EQ(s.env.run({"trace", "show", "--span-limit", "49", "abc123"}).status, 0);
    auto requests = s.backend.requestsTo(kTracePath);
    ASSERT_EQ(requests.size(), 3u) << "non-default limits never read the cache";
    EXPECT_EQ(requests[0].query, "call-limit=0&span-limit=0");
    EXPECT_EQ(requests[2].query, "call-limit=50&span-limit=49");

    // Nor do they write it: the default show still has to fetch once, then hits.
    EXPECT_EQ(s.env.run({"trace", "show", "--span-limit", "50", "abc123"}).status, 0);
    // An explicit --span-limit 50 equals the default, so the run above fetches once and fills the
    // cache. This plain run then reads the cache, leaving the total at 3 + 1 = 4.
    EXPECT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    EXPECT_EQ(s.traceRequests(), 4u);
}

// Each backend answer maps to an exit status and a single error line, with nothing on stdout. A
// 404 exits 1, while a server error or a 200 without a summary exits 10.
TEST(TraceShow, BackendFailures) {
    struct Case {
        int status;
        std::string body;
        int exitStatus;
        std::string error;
    };
    const Case cases[] = {
        {404, "{}", 1, "Trace \"abc123\" was not found for project \"acme/shop\"."},
        {500, "oops", 10, "Trace request failed with status code 500"},
        {200, R"({"trace":{"transaction":"GET /"}})", 10, "Trace response did not contain a trace summary"},
    };
    // A new TraceSetup per case gives each answer its own backend.
    for (const Case& c : cases) {
        TraceSetup s;
        s.backend.onJSON("GET", kTracePath, c.status, c.body);
        auto r = s.env.run({"trace", "show", "abc123"});
        EXPECT_EQ(r.status, c.exitStatus) << c.status;
        EXPECT_EQ(r.err, errorLine(c.error));
        EXPECT_EQ(r.out, "");
    }

    TraceSetup s;
    // A body that is not JSON also exits with 10. Only the Error: prefix is checked, not the
    // parser's wording.
    s.backend.onJSON("GET", kTracePath, 200, "[not json");
    auto r = s.env.run({"trace", "show", "abc123"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("Error: "), std::string::npos);
}

// The id a/b c is sent as one path segment, with its slash and space escaped as %2F and %20.
TEST(TraceShow, IdsTravelAsOnePathSegmentAndArgumentsAreCounted) {
    TraceSetup s;
    s.backend.onJSON("GET", "/apps/api/acme/shop/cli-traces/.*", 404, "{}");
    auto r = s.env.run({"trace", "show", "a/b c"});
    EXPECT_EQ(r.status, 1);
    // Two requests reach the backend, and the second one is the trace lookup.
    ASSERT_EQ(s.backend.requests().size(), 2u);
    EXPECT_EQ(s.backend.requests()[1].path, "/apps/api/acme/shop/cli-traces/a%2Fb%20c");

    auto none = s.env.run({"trace", "show"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("accepts 1 arg(s), received 0"), std::string::npos) << none.err;
}

// The settings carry no default project, yet the run succeeds when the backend offers a single
// app, acme/shop, and that app is used as the project.
TEST(TraceShow, SingleAccessibleProjectIsUsedWithoutADefault) {
    e2e::FakeBackend backend;
    backend.serveSettings({{"acme/shop", e2e::app("acme", "shop", true)}});
    e2e::TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());
    serveTrace(backend, traceBody());
    auto r = env.run({"trace", "show", "abc123"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kDetailedSummary);
}
