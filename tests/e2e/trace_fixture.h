/*
 * Builds the canned trace data and fake-backend routes that the trace command tests share.
 * traceBody returns a detailed summary wrapped under a "trace" key, with or without its two spans,
 * and callBody returns one call record; serveTrace and serveCall register them as GET routes on an
 * e2e::FakeBackend. TraceSetup owns the backend and the test environment and serves project
 * settings in its constructor, so a test builds it first and then adds trace routes. betaNotice
 * renders the text a command is expected to print when the AI Agents beta is off.
 */
#pragma once
// A small detailed trace summary for the trace command tests, and the backend
// routes that serve it.
#include <httplib.h>

#include <atomic>
#include <string>

#include "expected_output.h"
#include "harness.h"

namespace trace_fixture {

// Default pattern for serveTrace and the only path traceRequests counts, so traces served under
// another pattern are not counted.
inline const std::string kTracePath = "/apps/api/acme/shop/cli-traces/abc123";

// The detailed summary of trace abc123: Markdown, three bottlenecks (one with
// args-only related calls, related spans and every kind of detail value),
// top spans and calls, and two spans.
inline nlohmann::json traceBody(const std::string& id = "abc123", bool withSpans = true) {
    // Impacts 0.2, 0.5, 0.2: the JSON test expects slow_sql first, then "Low" before "Also low",
    // so equal impacts keep their listed order. In slow_sql's args, the test expects f2 (2500)
    // before f1 (wt 1500) as related calls, and no follow-up for "bad", whose value is a string.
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
    // When false, the "spans" key is left out entirely rather than set to an empty list.
    if (withSpans) {
        // Only sp-1 has self_time_us (20000), so the jq test's max_by picks it. "sp 2" has a space
        // in its id and an empty category.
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
    // Tests that alter the body reach the summary through body["trace"].
    return {{"trace", trace}};
}

// Call App\Service::run of trace abc123 with one parent and two children.
inline nlohmann::json callBody() {
    // percentage_of_total keeps three decimals, and the JSON test expects 45.678 back unrounded.
    return {{"name", "App\\Service::run"},
            {"calls", 3},
            {"total_time_ms", 120},
            {"self_time_ms", 20},
            {"total_memory_bytes", 4096},
            {"self_memory_bytes", 1024},
            {"percentage_of_total", 45.678},
            {"self_percentage_of_total", 7.5},
            {"parents", {{{"name", "main()"}, {"calls", 1}, {"total_time_ms", 130}, {"total_memory_bytes", 8192}}}},
            {"children",
             {{{"name", "PDO::query"}, {"calls", 3}, {"total_time_ms", 90}, {"total_memory_bytes", 2048}},
              {{"name", "strlen"}, {"calls", 9}, {"total_time_ms", 0}, {"total_memory_bytes", 0}}}}};
}

inline void serveCall(e2e::FakeBackend& backend, const nlohmann::json& call) {
    // The ".*" suffix makes any call name under trace abc123 get this same response. The record is
    // wrapped with trace_id and ui_url, which the JSON test reads back unchanged.
    backend.onJSON("GET", "/apps/api/acme/shop/trace/abc123/call/.*", 200,
                   nlohmann::json{{"trace_id", "abc123"}, {"ui_url", "https://q.test/call"}, {"call", call}}.dump());
}

// Serves `body` for every detailed summary request and counts them.
inline void serveTrace(e2e::FakeBackend& backend, const nlohmann::json& body, const std::string& pathPattern = kTracePath) {
    // The body is serialized once and the text is captured by value, so every request gets the
    // same bytes even after the caller's json is gone.
    std::string text = body.dump();
    backend.on("GET", pathPattern, [text](const httplib::Request&, httplib::Response& res) {
        res.set_content(text, "application/json");
    });
}

// A backend with the settings of acme/shop (AI Agents beta on or off) as the
// global default project.
struct TraceSetup {
    // Serves settings for two projects and writes acme/shop as the default, pointing at
    // backend.base() so every env.run reaches this fake backend. Pass false to exercise the beta
    // notice.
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

// The red "x" is wrapped in ANSI colour codes, and base is the fake backend's address, so the
// expected URL matches what the tests serve.
inline std::string betaNotice(const std::string& base) {
    return "  \x1b[31mx\x1b[0m  AI Agents beta is not enabled for acme yet.\n"
           "     Enable it at: " + link(base + "/settings/organizations/acme/beta-features") + "\n";
}

}  // namespace trace_fixture
