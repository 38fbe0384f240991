#pragma once
// Shared pieces of the tracepoint command tests: a backend that serves the
// settings plus swappable answers, and tracepoint JSON with times relative
// to now.
#include <httplib.h>

#include <ctime>
#include <mutex>
#include <string>

#include "expected_output.h"
#include "harness.h"

namespace tracepoint_e2e {

using nlohmann::json;

inline const std::string kListPath = "/apps/api/acme/shop/tracepoints";

inline std::string errorOutput(const std::string& text) { return "\n\x1b[31mError: " + text + "\x1b[0m\n"; }
using e2e::link;

// RFC 3339 and the view's "YYYY-MM-DD HH:MM:SS" for now + offset seconds.
// "Now" is read once, so that a fixture and the expectation built from it a
// moment later name the same second.
inline std::string formatAt(long offsetSeconds, const char* format) {
    static const std::time_t now = std::time(nullptr);
    std::time_t when = now + offsetSeconds;
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, format, &parts);
    return buffer;
}
inline std::string rfc3339At(long offsetSeconds) { return formatAt(offsetSeconds, "%Y-%m-%dT%H:%M:%SZ"); }
inline std::string shownAt(long offsetSeconds) { return formatAt(offsetSeconds, "%Y-%m-%d %H:%M:%S"); }

inline json criteria(const std::string& service = "web", const std::string& environment = "production") {
    return {{"organization", "acme"}, {"application", "shop"},  {"environment", environment},
            {"service", service},     {"transaction_id", nullptr}, {"callgraphs_only", false}};
}

// Created three hours ago, active for one more hour.
inline json searchTracepoint() {
    return {{"id", 4711},
            {"transaction", {{"id", 88}, {"identifier", "App\\Controller\\SearchController::index"}, {"name", "GET /search"}}},
            {"environment", "production"},
            {"service", "web"},
            {"status", "active"},
            {"generated_by", "cli"},
            {"created_at", rfc3339At(-3 * 3600)},
            {"start_at", rfc3339At(-3 * 3600)},
            {"active_until", rfc3339At(3600 + 30)},
            {"duration_minutes", 240},
            {"enable_callgraph", true},
            {"traces", 1234},
            {"callgraphs", 3},
            {"aggregated_trace", {{"id", "agg-77"}, {"response_time_ms", 12345}, {"app_link", "https://q.test/agg-77"}}},
            {"app_link", "https://q.test/tp/4711"},
            {"traces_link", "https://q.test/tp/4711/traces"}};
}

// Only what a valid tracepoint needs.
inline json bareTracepoint() {
    return {{"id", 12}, {"transaction", {{"id", 5}, {"identifier", "cron:cleanup"}, {"name", "cron:cleanup"}}},
            {"status", "completed"}, {"created_at", nullptr}, {"active_until", nullptr}};
}

// httplib keeps the first handler of a path, so answers are swapped rather
// than handlers.
class Backend {
public:
    Backend() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
        backend.on("GET", kListPath, [this](const httplib::Request&, httplib::Response& res) { serve(list_, res); });
        backend.on("GET", kListPath + "/.+", [this](const httplib::Request&, httplib::Response& res) { serve(show_, res); });
        env.writeSettings(backend.base(), json::object(), "acme/shop");
    }
    void answerList(int status, const std::string& body) { set(list_, status, body); }
    void answerShow(int status, const std::string& body) { set(show_, status, body); }

    e2e::FakeBackend backend;
    e2e::TestEnv env;

private:
    struct Answer {
        int status = 200;
        std::string body = "{}";
    };
    void set(Answer& slot, int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        slot = {status, body};
    }
    void serve(const Answer& slot, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        res.status = slot.status;
        res.set_content(slot.body, "application/json");
    }
    std::mutex mutex_;
    Answer list_;
    Answer show_;
};

}  // namespace tracepoint_e2e
