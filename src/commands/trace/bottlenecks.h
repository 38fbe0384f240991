#pragma once
// The bottleneck section of the detailed trace summary and its value formats.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "term/output.h"
#include "backend/trace_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

// A bottleneck lists at most this many related calls, and as many spans.
inline constexpr size_t kMaxTraceBottleneckRelatedEntries = 10;

// Prints nothing when the trace has no bottlenecks.
void renderTraceBottlenecks(Output& out, const Trace& trace);

// 0.4567 → "45.7%".
std::string formatTraceBottleneckImpact(double impact);
// Microseconds as milliseconds with 0, 1 or 2 decimals by size.
std::string formatTraceBottleneckTimeUs(double microseconds);
// Whole numbers without decimals, others with two.
std::string formatTraceBottleneckNumber(double value);
// One value of a bottleneck's args; the keys "wt" and "uio" hold microseconds.
std::string formatTraceBottleneckArgValue(std::string_view key, const wire::Any& value);
// "key: value" for every arg except relatedCalls, keys in byte order.
std::vector<std::string> formatTraceBottleneckDetailItems(const TraceBottleneck& bottleneck);

// The bottleneck's related calls, largest time first: the typed list, else
// the calls named in args.relatedCalls.
std::vector<TraceBottleneckRelatedCall> traceBottleneckRelatedCalls(const TraceBottleneck& bottleneck);

}  // namespace quillmar::commands
