#pragma once
// A small detailed trace summary for the trace command tests, and the backend
// routes that serve it.
#include <httplib.h>

#include <atomic>
#include <string>

#include "expected_output.h"
#include "harness.h"

namespace trace_fixture {

inline const std::string kTracePath = "/apps/api/acme/shop/cli-traces/abc123";

// The detailed summary of trace abc123: Markdown, three bottlenecks (one with
// args-only related calls, related spans and every kind of detail value),
// top spans and calls, and two spans.
inline nlohmann::json traceBody(const std::string& id = "abc123", bool withSpans = true) {
    nlohmann::json trace = {
        {"transaction", "GET /products"},
        {"wallTime", 120},
        {"url", "https://q.test/o/acme/shop/trace/" + id},
        {"layers", {{"sql", 40}, {"db", 5}, {"foo", 7}}},
        {"id", id},
        {"markdown", "# Trace " + id + "\n## Summary\n\nSome text\n| a | b |\n"},
        {"topSpanIds", {"sp-1"}},
        {"topCallNames", {"App\\Service::run"}},
        {"bottlenecks",
         {{{"type", "a"}, {"label", "Low"}, {"impact", 0.2}},
          {{"type", "slow_sql"},
           {"label", ""},
           {"impact", 0.5},
           {"description", "Line one\r\n\r\nLine two  \n"},
           {"args",
            {{"wt", 2500.0},
             {"count", 3},
             {"ratio", 2.5},
             {"ids", {1, 2, 3, 4}},
             {"names", {"a", "b", "c", "d", "e"}},
             {"flag", true},
             {"empty", ""},
             {"nothing", nullptr},
             {"obj", {{"b", 1}, {"a", "<x>"}}},
             {"relatedCalls", {{"f1", {{"wt", 1500}}}, {"f2", 2500}, {"bad", "x"}}}}},
           {"relatedSpans",
            {{{"id", "s1"}, {"name", ""}, {"responseTimeUs", 12345}},
             {{"id", "s2"}, {"name", "Query"}, {"responseTimeUs", 999}}}}},
          {{"type", "b"},
           {"label", "Also low"},
           {"impact", 0.2},
           {"relatedCalls",
            {{{"name", "x::y"}, {"responseTimeUs", 100}}, {{"name", "-dash"}, {"responseTimeUs", 200000}}}}}}},
    };
    if (withSpans) {
        trace["spans"] = {
            {{"id", "sp-1"},
             {"name", ""},
             {"summary", "SELECT product"},
             {"category", "sql"},
             {"started_at_us", 1500},
             {"duration_us", 21000},
             {"self_time_us", 20000},
             {"annotations", {{"rows", 12}, {"db", "mysql"}, {"cached", false}, {"empty", ""}, {"params", {1, "<a>"}}}},
             {"events", {{{"name", "fetch"}, {"category", "pdo"}, {"started_at_us", 2000}, {"duration_us", 300}}}},
             {"has_bottleneck", true},
             {"bottlenecks", {"N+1", "Slow SQL"}},
             {"memory_start_bytes", 0},
             {"memory_change_bytes", -2048},
             {"error_count", 1},
             {"async", false},
             {"span_id", "sp-0"},
             {"description", "SELECT * FROM product WHERE id = ?"},
             {"stack",
              {{{"class", "Foo"}, {"type", "::"}, {"function", "bar"}, {"line", 12}},
               {{"type", "->"}, {"function", "baz"}, {"file", "src/a.php"}, {"line", 0}}}}},
            {{"id", "sp 2"}, {"name", "plain"}, {"summary", "ignored"}, {"category", ""}}};
    }
    return {{"trace", trace}};
}

// Serves `body` for every detailed summary request and counts them.
inline void serveTrace(e2e::FakeBackend& backend, const nlohmann::json& body, const std::string& pathPattern = kTracePath) {
    std::string text = body.dump();
    backend.on("GET", pathPattern, [text](const httplib::Request&, httplib::Response& res) {
        res.set_content(text, "application/json");
    });
}

// A backend with the settings of acme/shop (AI Agents beta on or off) as the
// global default project.
struct TraceSetup {
    explicit TraceSetup(bool aiAgents = true) {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop", aiAgents)}, {"acme/blog", e2e::app("acme", "blog")}});
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    }
    size_t traceRequests() const { return backend.requestsTo(kTracePath).size(); }

    e2e::FakeBackend backend;
    e2e::TestEnv env;
};

using e2e::link;

using e2e::errorLine;

inline std::string betaNotice(const std::string& base) {
    return "  \x1b[31mx\x1b[0m  AI Agents beta is not enabled for acme yet.\n"
           "     Enable it at: " + link(base + "/settings/organizations/acme/beta-features") + "\n";
}

}  // namespace trace_fixture
