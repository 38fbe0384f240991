#pragma once
// `trace show`, `trace span`, `trace call` and `trace export`: their options
// and run functions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/trace_cache.h"
#include "backend/trace_records.h"
#include "cli/context.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct TraceShowOptions {
    std::string traceId;
    int64_t spanLimit = backend::kDefaultTraceRowLimit;
    int64_t callLimit = backend::kDefaultTraceRowLimit;
};
cli::ViewPtr showTrace(const TraceShowOptions& options, cli::Context& context);

struct TraceSpanOptions {
    std::string traceId;
    std::string spanId;
};
cli::ViewPtr showTraceSpan(const TraceSpanOptions& options, cli::Context& context);

// The first span of the trace's span list with exactly this ID.
const TraceSpan* findTraceSpan(const Trace& trace, const std::string& spanId);

// The span's page in the web application.
std::string traceSpanUiUrl(const std::string& endpoint, const std::string& projectName, const std::string& traceId,
                           const std::string& spanId);

struct TraceCallOptions {
    std::string traceId;
    std::string callName;
};
cli::ViewPtr showTraceCall(const TraceCallOptions& options, cli::Context& context);

// The formats `trace export` writes.
inline constexpr std::array<std::string_view, 4> kTraceExportFormats{"perfetto", "speedscope", "folded", "otlp"};

struct TraceExportOptions {
    std::string traceId;
    std::string format;
    std::string output;  // -o: the file; empty for standard output
    std::optional<std::string> startTime;
    std::string otlpEndpoint;
    std::vector<std::string> otlpHeaders;
};
cli::ViewPtr exportTrace(const TraceExportOptions& options, cli::Context& context);

}  // namespace quillmar::commands
