// `quillmar trace span` and `quillmar trace call`: one span or callgraph call.
#include <gtest/gtest.h>

#include "trace_fixture.h"

using namespace trace_fixture;

namespace {

// Expected text for span sp-1 of traceBody(), with base supplying the host of the UI link. Labels
// are padded to one column, times are in microseconds and memory is in bytes, shown with a minus
// sign for a negative change. Bottlenecks are joined by commas. Annotation values that are not
// plain strings print as JSON with < and > escaped, and an empty string shows as two quotes.
std::string spanView(const std::string& base) {
    return "\n[sql] SELECT product\n"
           "\nSpan ID:              sp-1\n"
           "Trace ID:             abc123\n"
           "UI URL:               " + link(base + "/o/acme/shop/trace/abc123/quick?span=sp-1") + "\n"
           "Name:                 SELECT product\n"
           "Category:             sql\n"
           "Started At:           1500 us\n"
           "Duration:             21000 us\n"
           "Self Time:            20000 us\n"
           "Linked Span ID:       sp-0\n"
           "Memory Start:         0 bytes\n"
           "Memory Change:        -2048 bytes\n"
           "Error Count:          1\n"
           "Async:                false\n"
           "Bottlenecks:          N+1, Slow SQL\n"
           "Description:          SELECT * FROM product WHERE id = ?\n"
           "\nANNOTATIONS\n"
           "* cached: false\n"
           "* db: mysql\n"
           "* empty: \"\"\n"
           "* params: [1,\"\\u003ca\\u003e\"]\n"
           "* rows: 12\n"
           "\nEVENTS\n"
           "* pdo(fetch): 300 us at 2000 us\n"
           "\nSTACK TRACE\n"
           "* Foo::bar:12\n"
           "* baz src/a.php\n";
}

// Pattern matching any span of trace abc123 on the span endpoint. The tests use it to prove that
// this endpoint is never asked.
const std::string kSpanPath = "/apps/api/acme/shop/trace/abc123/span/.*";

}  // namespace

// Only the first run fetches the trace. Later span and show runs for abc123 are served from what
// that fetch cached.
TEST(TraceSpan, ShowsTheSpanFromTheCachedTraceAfterOneFetch) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    auto r = s.env.run({"trace", "span", "abc123", "sp-1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, spanView(s.backend.base()));

    // A span without a category or optional members; the trace came from the cache.
    auto plain = s.env.run({"trace", "span", "abc123", "sp 2"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // A span without optional members still prints the fixed lines, with an empty category and
    // zero times. Its id sp 2 becomes sp+2 in the UI link's query, whereas a request path uses
    // %20.
    EXPECT_EQ(plain.out,
              "\nplain\n"
              "\nSpan ID:              sp 2\n"
              "Trace ID:             abc123\n"
              "UI URL:               " + link(s.backend.base() + "/o/acme/shop/trace/abc123/quick?span=sp+2") + "\n"
              "Name:                 plain\n"
              "Category:             \n"
              "Started At:           0 us\n"
              "Duration:             0 us\n"
              "Self Time:            0 us\n");
    // There is still one trace fetch across both span runs.
    EXPECT_EQ(s.traceRequests(), 1u);
    // Both spans were found in the cached trace, so the span endpoint was never called.
    EXPECT_EQ(s.backend.requestsTo(kSpanPath).size(), 0u);

    // `trace show` reuses what `trace span` stored.
    EXPECT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    // The show run adds no fetch, so it reads the same cache entry that the span runs filled.
    EXPECT_EQ(s.traceRequests(), 1u);
}

// When the cached trace has spans, an unknown span id is an error at once, even though the span
// endpoint is set up to answer for it.
TEST(TraceSpan, SpanMissingFromTheTraceFailsWithoutAskingTheSpanEndpoint) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    s.backend.onJSON("GET", kSpanPath, 200, R"({"trace_id":"abc123","ui_url":"u","span":{"id":"nope"}})");
    auto r = s.env.run({"trace", "span", "abc123", "nope"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, errorLine("Span \"nope\" was not found in trace \"abc123\" for project \"acme/shop\"."));
    // The unknown span ends with exit 1 and no request to the span endpoint for nope.
    EXPECT_EQ(s.backend.requestsTo("/apps/api/acme/shop/trace/abc123/span/nope").size(), 0u);

    // A trace lookup that answers 404 is reported as the span not being found, with the same
    // wording and exit status 1.
    TraceSetup missing;
    missing.backend.onJSON("GET", kTracePath, 404, "{}");
    auto notFound = missing.env.run({"trace", "span", "abc123", "sp-1"});
    EXPECT_EQ(notFound.status, 1);
    EXPECT_EQ(notFound.err, errorLine("Span \"sp-1\" was not found in trace \"abc123\" for project \"acme/shop\"."));
}

// As the test name says, the trace is served without spans, so the command asks the span endpoint
// instead.
TEST(TraceSpan, TraceWithoutSpansAsksTheSpanEndpoint) {
    TraceSetup s;
    serveTrace(s.backend, traceBody("abc123", false));
    // The span endpoint answers with its own trace id and UI URL. The output uses those rather
    // than the id typed on the command line.
    auto body = nlohmann::json{{"trace_id", "canonical-id"}, {"ui_url", "https://q.test/span-page"},
                               {"span", traceBody()["trace"]["spans"][1]}};
    s.backend.onJSON("GET", kSpanPath, 200, body.dump());
    auto r = s.env.run({"trace", "span", "abc123", "sp 2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Trace ID:             canonical-id\nUI URL:               " + link("https://q.test/span-page")),
              std::string::npos)
        << r.out;
    // The space in sp 2 is sent as %20, and the span id stays one path segment.
    auto asked = s.backend.requestsTo("/apps/api/acme/shop/trace/abc123/span/sp%202");
    ASSERT_EQ(asked.size(), 1u);

    // A trace without spans is not cached for spans: the next call fetches again.
    EXPECT_EQ(s.env.run({"trace", "span", "abc123", "sp 2"}).status, 0);
    // One trace fetch per run gives 2 in total.
    EXPECT_EQ(s.traceRequests(), 2u);
}

// Each span endpoint answer maps to an exit status. A 404 means not found and exits 1, a 503 is a
// failed request and exits 10, and a 200 whose span has no id counts as missing details and exits
// 10.
TEST(TraceSpan, SpanEndpointFailures) {
    struct Case {
        int status;
        std::string body;
        int exitStatus;
        std::string error;
    };
    const Case cases[] = {
        {404, "{}", 1, "Span \"s9\" was not found in trace \"abc123\" for project \"acme/shop\"."},
        {503, "{}", 10, "Trace span request failed with status code 503"},
        {200, R"({"trace_id":"abc123","ui_url":"u","span":{"name":"x"}})", 10,
         "Trace span response did not contain span details"},
    };
    for (const Case& c : cases) {
        TraceSetup s;
        // Every case must reach the span endpoint, so the trace is served without spans.
        serveTrace(s.backend, traceBody("abc123", false));
        s.backend.onJSON("GET", kSpanPath, c.status, c.body);
        auto r = s.env.run({"trace", "span", "abc123", "s9"});
        EXPECT_EQ(r.status, c.exitStatus);
        EXPECT_EQ(r.err, errorLine(c.error));
    }
}

// The call view prints the call's counters, then one line per parent and child giving calls, time
// and memory.
TEST(TraceCall, ShowsTheCallWithParentsAndChildren) {
    TraceSetup s;
    nlohmann::json call = callBody();
    serveCall(s.backend, call);
    // The backslash in App\Service::run reaches the program as typed, since no shell is involved.
    auto r = s.env.run({"trace", "call", "abc123", "App\\Service::run"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Total % and Self % are printed with two decimals, here 45.68 and 7.50.
    EXPECT_EQ(r.out,
              "\nApp\\Service::run\n"
              "\nTrace ID:             abc123\n"
              "UI URL:               " + link("https://q.test/call") + "\n"
              "Name:                 App\\Service::run\n"
              "Calls:                3\n"
              "Total Time:           120 ms\n"
              "Self Time:            20 ms\n"
              "Total Memory:         4096 bytes\n"
              "Self Memory:          1024 bytes\n"
              "Total %:              45.68\n"
              "Self %:               7.50\n"
              "\nPARENTS\n"
              "* main(): 1 calls, 130 ms, 8192 bytes\n"
              "\nCHILDREN\n"
              "* PDO::query: 3 calls, 90 ms, 2048 bytes\n"
              "* strlen: 9 calls, 0 ms, 0 bytes\n");
    // Only the backslash is escaped, as %5C. The colons stay as they are, and the name remains a
    // single path segment.
    auto requests = s.backend.requestsTo("/apps/api/acme/shop/trace/abc123/call/App%5CService::run");
    ASSERT_EQ(requests.size(), 1u) << "the name travels as typed, one escaped segment";

    // An empty parents array and a null children value must both drop their whole section.
    call["parents"] = nlohmann::json::array();
    call["children"] = nullptr;
    TraceSetup bare;
    // The pattern answers every call name with this body, so the short name run matches as well.
    bare.backend.onJSON("GET", "/apps/api/acme/shop/trace/abc123/call/.*", 200,
                        nlohmann::json{{"trace_id", "abc123"}, {"ui_url", "u"}, {"call", call}}.dump());
    auto plain = bare.env.run({"trace", "call", "abc123", "run"});
    EXPECT_EQ(plain.out.find("PARENTS"), std::string::npos);
    // The output ends right after the Self % line, so neither section nor its heading is printed.
    EXPECT_TRUE(plain.out.ends_with("Self %:               7.50\n")) << plain.out;
}

// Calls follow the same mapping. A 404 exits 1 with the call name in the message, a 500 exits 10,
// and a 200 whose call holds only a count exits 10.
TEST(TraceCall, Failures) {
    struct Case {
        int status;
        std::string body;
        int exitStatus;
        std::string error;
    };
    const Case cases[] = {
        {404, "{}", 1, "Call \"Service::run\" was not found in trace \"abc123\" for project \"acme/shop\"."},
        {500, "{}", 10, "Trace call request failed with status code 500"},
        {200, R"({"trace_id":"abc123","call":{"calls":1}})", 10, "Trace call response did not contain call details"},
    };
    for (const Case& c : cases) {
        TraceSetup s;
        s.backend.onJSON("GET", "/apps/api/acme/shop/trace/abc123/call/.*", c.status, c.body);
        auto r = s.env.run({"trace", "call", "abc123", "Service::run"});
        EXPECT_EQ(r.status, c.exitStatus);
        EXPECT_EQ(r.err, errorLine(c.error));
    }
}

// Without the beta, both commands print just the notice and exit 0, stopping before any trace,
// span or call lookup.
TEST(TraceSpanAndCall, ProjectsWithoutAiAgentsBetaOnlyGetTheNotice) {
    TraceSetup s(false);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"trace", "span", "abc123", "sp-1"}, {"trace", "call", "abc123", "run"}}) {
        auto r = s.env.run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, betaNotice(s.backend.base()));
    }
    // Two requests in total means one settings refresh per run and nothing else.
    EXPECT_EQ(s.backend.requests().size(), 2u) << "only the two settings refreshes";
}
