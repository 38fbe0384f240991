#pragma once
// The trace endpoints: summaries of a profiling run, the detailed summary of
// one trace, and the details of one span or callgraph call. They return
// values or errors and never print.
//
// The operations share their names with the records they fetch, so they live
// in their own namespace: profiler::Trace(...) returns a quillmar::Trace.
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/settings.h"
#include "backend/trace_records.h"
#include "util/result.h"

namespace quillmar::profiler {

// The traces of one profiling run. Any status and any body give a response
// (an empty list while the backend is still processing); only transport
// failures are errors.
Result<TraceResponse> Traces(const GlobalSettings& settings, const Application& application,
                             const std::string& reference);

struct TraceAndBody {
    quillmar::Trace trace;
    std::string body;  // the response body exactly as received
};

Result<TraceAndBody> TraceWithBody(const GlobalSettings& settings, const Application& application,
                                   const std::string& traceId, int64_t spanLimit, int64_t callLimit);

Result<quillmar::Trace> Trace(const GlobalSettings& settings, const Application& application,
                              const std::string& traceId, int64_t spanLimit, int64_t callLimit);

// Decodes a detailed summary body and checks that it holds a trace.
Result<quillmar::Trace> DecodeTraceResponse(std::string_view body);

Result<TraceSpanDetailsResponse> TraceSpan(const GlobalSettings& settings, const Application& application,
                                           const std::string& traceId, const std::string& spanId);

Result<TraceCallDetailsResponse> TraceCall(const GlobalSettings& settings, const Application& application,
                                           const std::string& traceId, const std::string& callName);

}  // namespace quillmar::profiler
