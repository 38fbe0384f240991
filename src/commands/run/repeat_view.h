#pragma once
// --repeat: the spread of each metric over the runs, as a text section and
// as the "repeat" member of the JSON document.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/trace_records.h"
#include "commands/layers.h"
#include "term/output.h"
#include "wire/codec.h"

namespace quillmar::commands {

struct RepeatMetric {
    std::string Metric;
    std::string Unit;
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

inline auto wireFields(const RepeatMetric*) {
    using namespace wire;
    return std::tuple{field("metric", &RepeatMetric::Metric), field("unit", &RepeatMetric::Unit),
                      field("median", &RepeatMetric::Median), field("min", &RepeatMetric::Min),
                      field("max", &RepeatMetric::Max)};
}

struct RepeatSummary {
    int64_t Runs = 0;
    std::string MedianTraceId;  // the trace the text view shows
    wire::List<RepeatMetric> Metrics;
};

inline auto wireFields(const RepeatSummary*) {
    using namespace wire;
    return std::tuple{field("runs", &RepeatSummary::Runs), field("medianTraceId", &RepeatSummary::MedianTraceId),
                      field("metrics", &RepeatSummary::Metrics)};
}

// `traces` holds one trace per run, at least one.
RepeatSummary summarizeRuns(const std::vector<Trace>& traces);

// "MEDIAN OF 3 RUNS (MIN–MAX)" and one "Label:  median (min–max)" line per metric.
void renderRunSpread(Output& out, const RepeatSummary& summary);

}  // namespace quillmar::commands
