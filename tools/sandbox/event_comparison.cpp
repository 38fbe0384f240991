#include "event_comparison.h"

#include <algorithm>
#include <cmath>

#include "issues_data.h"
#include "performance_data.h"
#include "sample_time.h"
#include "shop_timeline.h"

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

constexpr int64_t kWindowMinutes = kComparisonWindow / kMinute;

double percentChange(double before, double after) { return before > 0 ? (after - before) / before * 100 : 0; }

struct Window {
    double p95 = 0, average = 0, php = 0, perMinute = 0, failureRate = 0;
};

Window windowOf(const Metrics& metrics) {
    double layers = 0;
    for (const auto& [layer, ms] : metrics.total.layers) layers += ms;
    return {metrics.total.percentile95pMs, metrics.total.averageMs, metrics.total.averageMs - layers,
            static_cast<double>(metrics.total.requests) / kWindowMinutes, metrics.failureRate()};
}

// Before the release checkout was faster and failed less.
Window before(const Window& after) {
    return {after.p95 / 1.31, after.average / 1.19, after.php / 1.23, after.perMinute * 1.02, 0.4};
}

json windowJson(const Window& window, std::time_t start) {
    return {{"start", formatMinute(start)},
            {"end", formatMinute(start + kComparisonWindow)},
            {"percentile_95p_ms", window.p95},
            {"average_ms", window.average},
            {"php_ms", window.php},
            {"requests_per_minute", window.perMinute},
            {"failure_rate", window.failureRate}};
}

// Factor of the after window over the before window, per transaction; 0: new.
json transactions(std::time_t end, std::initializer_list<std::pair<int64_t, double>> changes) {
    json result = json::array();
    for (const auto& [id, factor] : changes) {
        const SampleTransaction& transaction = *findShopTransaction(id);
        const Metrics metrics = transactionMetrics(transaction, end, kWindowMinutes);
        const bool isNew = factor == 0;
        const double p95 = metrics.total.percentile95pMs;
        result.push_back({{"id", id},
                          {"name", transaction.name},
                          {"identifier", transaction.identifier},
                          {"previousWorstResponse", isNew ? 0 : p95 / factor},
                          {"worstResponse", p95},
                          {"worstResponseChange", isNew ? 0 : percentChange(p95 / factor, p95)},
                          {"averageResponse", metrics.total.averageMs},
                          {"averageResponseChange", isNew ? 0 : percentChange(metrics.total.averageMs / factor,
                                                                              metrics.total.averageMs)},
                          {"requests", metrics.total.requests},
                          {"requestsPerMinute", static_cast<double>(metrics.total.requests) / kWindowMinutes},
                          {"impact", transaction.impact},
                          {"new", isNew}});
    }
    return result;
}

json layers(const Metrics& metrics) {
    static const std::map<std::string, double> growth = {{"sql", 1.45}, {"http", 1.2}, {"redis", 0.93}};
    json result = json::array();
    for (const auto& [layer, ms] : metrics.total.layers) {
        const double factor = growth.count(layer) ? growth.at(layer) : 1.0;
        result.push_back({{"type", layer},
                          {"currentValue", ms},
                          {"previousValue", ms / factor},
                          {"impactPercent", ms / metrics.total.averageMs * 100}});
    }
    return result;
}

std::string typeOf(const SampleIssue& issue) {
    if (issue.kind == "slowsql") return "mysql";
    const std::string exception = issue.summary["exceptionType"];
    return exception.empty() ? issue.summary["type"].get<std::string>() : exception;
}

// The open groups that rose since the release, with what they did since.
void issuesAfter(const std::string& service, std::time_t now, json& errors, json& slowQueries) {
    errors = json::array();
    slowQueries = json::array();
    for (const auto& issue : shopIssues(now)) {
        const int64_t since = issue.summary["occurrencesSinceLastRelease"].get<int64_t>();
        const bool inService = std::find(issue.services.begin(), issue.services.end(), service) != issue.services.end();
        if (issue.status != "open" || since == 0 || !inService || issue.kind == "non-fatals") continue;
        json entry = {{"errorId", issue.summary["id"]},
                      {"source", issue.summary["source"]},
                      {"type", typeOf(issue)},
                      {"occurrences", since},
                      // None of them occurred in the same span before the release.
                      {"occurrenceChange", nullptr}};
        if (issue.kind == "error") {
            errors.push_back(entry);
            continue;
        }
        const double duration = issue.summary["annotations"].value("duration", 0.0) / 1000;
        entry["duration"] = duration;
        entry["previousDuration"] = duration * 0.53;
        entry["durationChange"] = percentChange(duration * 0.53, duration);
        slowQueries.push_back(entry);
    }
}

}  // namespace

json eventComparison(const std::string& status, const std::string& service, std::time_t at, std::time_t now) {
    const bool latestRelease = at == now - kWebReleaseAgo;
    json result = {{"status", status}};
    if (status == "unavailable") {
        result["before"] = nullptr;
        result["after"] = nullptr;
        return result;
    }
    // Markers apply to every service; their figures are the web service's.
    const std::string measured = service == "__all" ? "web" : service;
    const std::time_t afterEnd = std::min(at + kComparisonWindow, now);
    const Metrics after = serviceMetrics(measured, afterEnd, kWindowMinutes);
    const Window afterWindow = windowOf(after);
    // Only the latest release changed anything; a marker's after window is
    // still open.
    Window beforeWindow = afterWindow;
    beforeWindow.perMinute *= 0.98;
    if (latestRelease) beforeWindow = before(afterWindow);
    result["before"] = windowJson(beforeWindow, at - kComparisonWindow);
    result["after"] = windowJson(afterWindow, at);
    if (!latestRelease) return result;  // the shop kept no analysis of older events
    result["related_services"] = {
        {"worker", {{"responseTimeChange", 0.042}, {"requestsChange", -0.013}, {"errorsChange", 0.2},
                    {"memoryChange", 0.08}}}};
    result["degraded_transactions"] = transactions(afterEnd, {{311, 1.31}, {355, 0}});
    result["improved_transactions"] = transactions(afterEnd, {{126, 0.84}});
    result["downstream_layers"] = layers(after);
    issuesAfter(measured, now, result["errors"], result["slow_sql"]);
    return result;
}

}  // namespace quillmar::sandbox
