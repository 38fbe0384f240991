/*
 * Turns the traces of one or more runs into the numbers that budgets and the spread judge.
 * traceMetricValue reads one metric from one trace, and metricSpread applies it across a set to
 * get the median, min and max. traceMetricsOf lists which metric names to show for that set.
 * medianTraceIndex picks the representative trace by wall time alone. Both metricSpread and
 * medianTraceIndex index the vector without checking, so callers pass at least one trace.
 */
#include "commands/run/trace_metrics.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "util/decimal.h"

namespace quillmar::commands {

double traceMetricValue(const backend::Trace& trace, std::string_view metric) {
    if (metric == "wall") return static_cast<double>(trace.WallTime);
    if (metric == "bottlenecks") return static_cast<double>(trace.Bottlenecks.size());
    // The largest Impact among the bottlenecks, or 0 when there are none. Example: 0.2914 times
    // 1000 is 291.4, which rounds to 291, and dividing by 10 gives 29.1.
    if (metric == "impact") {
        double largest = 0;
        for (const auto& bottleneck : trace.Bottlenecks) largest = std::max(largest, bottleneck.Impact);
        // A share of the trace as a percentage, to a tenth: 0.29 is 29 %, not 28.999...
        return roundHalfAwayFromZero(largest * 1000) / 10;
    }
    // Any other name is looked up as a layer key, so a misspelt metric also yields 0 instead of
    // failing.
    auto layer = trace.Layers.find(std::string(metric));
    return layer == trace.Layers.end() ? 0 : static_cast<double>(layer->second);
}

std::vector<std::string> traceMetricsOf(const std::vector<backend::Trace>& traces) {
    std::set<std::string> layers;
    for (const auto& trace : traces)
        for (const auto& [key, milliseconds] : trace.Layers) layers.insert(key);
    // Wall comes first, then the layer keys sorted and deduplicated by the set, then bottlenecks
    // and impact. Example: layers {db, io} and {io, net} give wall, db, io, net, bottlenecks,
    // impact.
    std::vector<std::string> metrics{"wall"};
    metrics.insert(metrics.end(), layers.begin(), layers.end());
    metrics.push_back("bottlenecks");
    metrics.push_back("impact");
    return metrics;
}

MetricSpread metricSpread(const std::vector<backend::Trace>& traces, std::string_view metric) {
    std::vector<double> values;
    for (const auto& trace : traces) values.push_back(traceMetricValue(trace, metric));
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // Sorted {3, 5, 8, 10}: size 4, middle 2, so the median is (5 + 8) / 2 = 6.5. Sorted {3, 5,
    // 8}: middle 1, so the median is 5.
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

size_t medianTraceIndex(const std::vector<backend::Trace>& traces) {
    std::vector<size_t> order(traces.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // stable_sort keeps equal wall times in run order, so a tie goes to the earlier run. (size -
    // 1) / 2 gives position 1 for both 3 and 4 traces, which is the lower middle for an even
    // count.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return traces[a].WallTime < traces[b].WallTime; });
    return order[(order.size() - 1) / 2];
}

}  // namespace quillmar::commands
