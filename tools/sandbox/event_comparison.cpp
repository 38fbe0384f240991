/*
 * Builds the before/after JSON for one event. It takes service metrics over the window ending at
 * the event and over the window after it, cut off at now. Only for the latest web release does it
 * add more: per-transaction p95 changes, downstream layer shares, the worker's relative changes
 * and the open issue groups that rose since. percentChange produces every change figure. windowOf
 * and windowJson turn Metrics into the window objects, and transactions, layers and issuesAfter
 * fill in the release analysis.
 */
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

// Whole minutes in one comparison window. Before windows and transaction windows are always this
// long, but the after window of eventComparison may be shorter.
constexpr int64_t kWindowMinutes = kComparisonWindow / kMinute;


// Percent change from before to after: 400 to 500 gives 25 and 500 to 400 gives -20. A before of
// zero or less yields 0 instead of dividing by zero, which also covers figures with no earlier
// traffic.
double percentChange(double before, double after) { return before > 0 ? (after - before) / before * 100 : 0; }

// Headline figures of one window as eventComparison reports them.
struct Window {
    double p95 = 0, average = 0, php = 0, perMinute = 0, failureRate = 0;
};

// `php` is the average left after subtracting every downstream layer's time: an average of 480 ms
// with layers summing to 300 ms gives 180. `minutes` divides the request count, so callers pass at
// least 1; 1200 requests over 30 minutes are 40 per minute.
Window windowOf(const Metrics& metrics, int64_t minutes) {
    double layers = 0;
    for (const auto& [layer, ms] : metrics.total.layers) layers += ms;
    return {metrics.total.percentile95pMs, metrics.total.averageMs, metrics.total.averageMs - layers,
            static_cast<double>(metrics.total.requests) / static_cast<double>(minutes), metrics.failureRate()};
}

// Start and end are rounded to the minute by formatMinute; the figures go out unchanged.
json windowJson(const Window& window, std::time_t start, std::time_t end) {
    return {{"start", formatMinute(start)},
            {"end", formatMinute(end)},
            {"percentile_95p_ms", window.p95},
            {"average_ms", window.average},
            {"php_ms", window.php},
            {"requests_per_minute", window.perMinute},
            {"failure_rate", window.failureRate}};
}

// The web transactions whose 95th percentile rose (`degraded`) or fell by
// more than a tenth over the release, or that are new.
json transactions(std::time_t at, std::time_t now, bool degraded) {
    // Stays an empty array when no web transaction passes the filter.
    json result = json::array();
    for (const auto& transaction : shopTransactions()) {
        // Transactions of the worker service never take part.
        if (std::string(transaction.service) != "web") continue;
        // The before window ends at the event and the after window one comparison window later,
        // both kWindowMinutes long, regardless of how much of the after window has passed.
        const Metrics before = transactionMetrics(transaction, at, kWindowMinutes, now);
        const Metrics after = transactionMetrics(transaction, at + kComparisonWindow, kWindowMinutes, now);
        // A transaction with no requests before the event counts as new, and its changes are
        // reported as 0 rather than computed against nothing.
        const bool isNew = before.total.requests == 0;
        const double p95 = after.total.percentile95pMs, previous = before.total.percentile95pMs;
        const double change = isNew ? 0 : percentChange(previous, p95);
        // Degraded keeps new transactions and rises above 10%; improved keeps only existing ones
        // at -10% or lower. A p95 going from 400 to 460 ms is +15% and degraded, 400 to 350 is
        // -12.5% and improved, and 400 to 420 is +5% and appears in neither list.
        if (degraded ? !(isNew || change > 10) : (isNew || change > -10)) continue;
        result.push_back({{"id", transaction.id},
                          {"name", transaction.name},
                          {"identifier", transaction.identifier},
                          {"previousWorstResponse", previous},
                          {"worstResponse", p95},
                          {"worstResponseChange", change},
                          {"averageResponse", after.total.averageMs},
                          {"averageResponseChange", isNew ? 0 : percentChange(before.total.averageMs, after.total.averageMs)},
                          {"requests", after.total.requests},
                          {"requestsPerMinute", static_cast<double>(after.total.requests) / kWindowMinutes},
                          {"impact", transaction.impact},
                          {"new", isNew}});
    }
    return result;
}

// One entry per layer of the after window. A layer absent before the event reports a previous
// value of 0, and a layer present only before is dropped.
json layers(const Metrics& before, const Metrics& after) {
    json result = json::array();
    for (const auto& [layer, ms] : after.total.layers) {
        const auto previous = before.total.layers.find(layer);
        // impactPercent is the layer's share of the after window's average: 120 ms of a 480 ms
        // average is 25.
        result.push_back({{"type", layer},
                          {"currentValue", ms},
                          {"previousValue", previous == before.total.layers.end() ? 0.0 : previous->second},
                          {"impactPercent", ms / after.total.averageMs * 100}});
    }
    return result;
}

// Slow query groups all report mysql. Other groups report their exception type, or the generic
// type when the exception type is empty, as for fatal errors.
std::string typeOf(const SampleIssue& issue) {
    if (issue.kind == "slowsql") return "mysql";
    const std::string exception = issue.summary["exceptionType"];
    return exception.empty() ? issue.summary["type"].get<std::string>() : exception;
}

// The open groups that rose since the release, with what they did since.
void issuesAfter(const std::string& service, std::time_t now, json& errors, json& slowQueries) {
    // Both outputs are reset first, so they are arrays even when no group qualifies.
    errors = json::array();
    slowQueries = json::array();
    for (const auto& issue : shopIssues(now)) {
        // Only the surge counted in the distribution's last bucket, set when the last occurrence
        // is not before the release.
        const int64_t since = issue.summary["occurrencesSinceLastRelease"].get<int64_t>();
        const bool inService = std::find(issue.services.begin(), issue.services.end(), service) != issue.services.end();
        // Skips groups that are not open, had no occurrences since the release, belong to another
        // service, or are non-fatals; whatever passes and is not an error is treated as a slow
        // query.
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
        // The latest occurrence's duration divided by 1000, or 0 when the annotation is missing;
        // 468000 becomes 468.
        const double duration = issue.summary["annotations"].value("duration", 0.0) / 1000;
        entry["duration"] = duration;
        // The previous duration is fixed at 53% of the current one. For any positive duration the
        // change is therefore (1/0.53 - 1) × 100 ≈ 88.7, and a zero duration gives 0.
        entry["previousDuration"] = duration * 0.53;
        entry["durationChange"] = percentChange(duration * 0.53, duration);
        slowQueries.push_back(entry);
    }
}

}  // namespace

// Returns only the status with null windows for unavailable events or when no full minute has
// passed. Otherwise it fills both windows, and adds the release analysis only for the latest web
// release.
json eventComparison(const std::string& status, const std::string& service, std::time_t at, std::time_t now) {
    // Recognized by time alone: any event exactly kWebReleaseAgo before now gets the full
    // analysis, whatever its type or service.
    const bool latestRelease = at == now - kWebReleaseAgo;
    json result = {{"status", status}};
    // The after window of an event this recent holds no full minute yet.
    const std::time_t afterEnd = std::min(at + kComparisonWindow, now);
    // Integer division: an event 90 seconds old has one after minute, and one 30 seconds old has
    // none.
    const int64_t afterMinutes = (afterEnd - at) / kMinute;
    if (status == "unavailable" || afterMinutes < 1) {
        result["before"] = nullptr;
        result["after"] = nullptr;
        return result;
    }
    // Markers apply to every service; their figures are the web service's.
    const std::string measured = service == "__all" ? "web" : service;
    // Windows are passed by their end, so the before window ends at the event and the after window
    // at afterEnd, spanning only the minutes elapsed so far.
    const Metrics before = serviceMetrics(measured, at, kWindowMinutes, now);
    const Metrics after = serviceMetrics(measured, afterEnd, afterMinutes, now);
    result["before"] = windowJson(windowOf(before, kWindowMinutes), at - kComparisonWindow, at);
    result["after"] = windowJson(windowOf(after, afterMinutes), at, afterEnd);
    if (!latestRelease) return result;  // the shop kept no analysis of older events

    // The worker's figures over the same windows: the release did not touch it.
    const Metrics workerBefore = serviceMetrics("worker", at, kWindowMinutes, now);
    const Metrics workerAfter = serviceMetrics("worker", afterEnd, afterMinutes, now);
    const double workerErrorsBefore = static_cast<double>(workerBefore.total.errors);
    // These changes are fractions, not percents: a p95 going from 200 to 250 ms gives 0.25. A zero
    // before figure gives 0, and memory is always reported unchanged.
    result["related_services"] = {
        {"worker",
         {{"responseTimeChange", percentChange(workerBefore.total.percentile95pMs, workerAfter.total.percentile95pMs) / 100},
          {"requestsChange", percentChange(static_cast<double>(workerBefore.total.requests),
                                           static_cast<double>(workerAfter.total.requests)) / 100},
          {"errorsChange", percentChange(workerErrorsBefore, static_cast<double>(workerAfter.total.errors)) / 100},
          {"memoryChange", 0.0}}}};
    // Both lists use full comparison windows starting at the event, independent of afterEnd.
    result["degraded_transactions"] = transactions(at, now, true);
    result["improved_transactions"] = transactions(at, now, false);
    result["downstream_layers"] = layers(before, after);
    // operator[] creates the errors and slow_sql members, which issuesAfter then overwrites with
    // arrays in place.
    issuesAfter(measured, now, result["errors"], result["slow_sql"]);
    return result;
}

}  // namespace quillmar::sandbox
