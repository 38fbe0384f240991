#pragma once
// The figures budgets judge, read from the traces of one or more profiled
// runs: wall time, time per layer, bottleneck count and largest impact.
#include <string>
#include <string_view>
#include <vector>

#include "backend/trace_records.h"

namespace quillmar::commands {

// A metric's value in one trace; a layer the trace does not have took no
// time, 0 ms.
double traceMetricValue(const backend::Trace& trace, std::string_view metric);

// The metrics shown for a set of runs: wall, the layer keys of any of the
// traces (in key order), bottlenecks, impact.
std::vector<std::string> traceMetricsOf(const std::vector<backend::Trace>& traces);

struct MetricSpread {
    double median = 0;  // the mean of the two middle values for an even count
    double min = 0;
    double max = 0;
};

// `traces` is not empty.
MetricSpread metricSpread(const std::vector<backend::Trace>& traces, std::string_view metric);

// The trace whose wall time is the median (the lower middle one for an even
// count); `traces` is not empty.
size_t medianTraceIndex(const std::vector<backend::Trace>& traces);

}  // namespace quillmar::commands
