#pragma once
// The trace endpoints: summaries of a profiling run, the detailed summary of
// one trace, and the details of one span or callgraph call. They return
// values or errors and never print.

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/settings.h"
#include "backend/trace_records.h"
#include "util/result.h"

namespace quillmar::backend {

// The traces of one profiling run. Any status and any body give a response
// (an empty list while the backend is still processing); only transport
// failures are errors.
Result<TraceResponse> FetchTraces(const GlobalSettings& settings, const Application& application,
                             const std::string& reference);

struct TraceAndBody {
    quillmar::backend::Trace trace;
    std::string body;  // the response body exactly as received
};

Result<TraceAndBody> FetchTraceWithBody(const GlobalSettings& settings, const Application& application,
                                   const std::string& traceId, int64_t spanLimit, int64_t callLimit);

Result<Trace> FetchTrace(const GlobalSettings& settings, const Application& application,
                              const std::string& traceId, int64_t spanLimit, int64_t callLimit);

// Decodes a detailed summary body and checks that it holds a trace.
Result<Trace> DecodeTraceResponse(const std::string& body);
// The same, giving the body's memory back once it is parsed.
Result<Trace> DecodeTraceResponse(std::string&& body);

Result<TraceSpanDetailsResponse> FetchTraceSpan(const GlobalSettings& settings, const Application& application,
                                           const std::string& traceId, const std::string& spanId);

Result<TraceCallDetailsResponse> FetchTraceCall(const GlobalSettings& settings, const Application& application,
                                           const std::string& traceId, const std::string& callName);

}  // namespace quillmar::backend
