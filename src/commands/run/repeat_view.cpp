/*
 * Condenses repeated runs into one spread per metric and prints it. summarizeRuns takes the median
 * trace's id and, for every metric found in the traces, gathers the median, minimum and maximum.
 * renderRunSpread turns each of these into a labelled line under a titled section.
 */
#include "commands/run/repeat_view.h"

#include <fmt/format.h>

#include "commands/run/budget.h"
#include "commands/run/trace_metrics.h"
#include "commands/trace/summary.h"
#include "term/fields.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

// The labels of the trace summary's time block, and words for the rest.
std::string metricLabel(const std::string& metric) {
    if (metric == "wall") return "Total";
    if (metric == "bottlenecks") return "Bottlenecks";
    if (metric == "impact") return "Largest impact";
    // Any other name gets layerLabel's label.
    return layerLabel(metric);
}

// "120 ms (110–130 ms)"; the unit once, after the range.
std::string formatSpread(const RepeatMetric& metric) {
    const std::string median = formatBudgetAmount(metric.Metric, metric.Median);
    const std::string max = formatBudgetAmount(metric.Metric, metric.Max);
    std::string min = formatBudgetAmount(metric.Metric, metric.Min);
    // The unit is whatever follows the leading digits and dots of the formatted maximum. For
    // example, "130 ms" gives " ms", which is cut from "110 ms" to leave "110", so the line reads
    // "120 ms (110–130 ms)".
    const size_t unitAt = max.find_first_not_of("0123456789.");
    const std::string unit = unitAt == std::string::npos ? "" : max.substr(unitAt);
    // A minimum formatted with a different unit keeps its own unit.
    if (!unit.empty() && min.ends_with(unit)) min.resize(min.size() - unit.size());
    return fmt::format("{} ({}\u2013{})", median, min, max);
}

}  // namespace

RepeatSummary summarizeRuns(const std::vector<Trace>& traces) {
    RepeatSummary summary;
    summary.Runs = static_cast<int64_t>(traces.size());
    // The vector is indexed directly, so the caller must pass at least one trace.
    summary.MedianTraceId = traces[medianTraceIndex(traces)].Id;
    for (const std::string& metric : traceMetricsOf(traces)) {
        MetricSpread spread = metricSpread(traces, metric);
        summary.Metrics.push_back({metric, budgetUnit(metric), spread.median, spread.min, spread.max});
    }
    return summary;
}

void renderRunSpread(Output& out, const RepeatSummary& summary) {
    printCommandSectionTitle(out, fmt::format("Median of {} runs (min\u2013max)", summary.Runs));
    std::vector<IssueField> fields;
    for (const RepeatMetric& metric : summary.Metrics) fields.push_back({metricLabel(metric.Metric), formatSpread(metric)});
    renderIssueFields(out, "  ", fields);
}

}  // namespace quillmar::commands
