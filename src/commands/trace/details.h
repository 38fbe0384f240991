#pragma once
// The detail views of one span and one callgraph call of a trace.
#include <string>

#include "term/output.h"
#include "backend/trace_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The first span of the trace's span list with exactly this ID.
const TraceSpan* findTraceSpan(const Trace& trace, const std::string& spanId);

// The span's page in the web application.
std::string traceSpanUiUrl(const std::string& endpoint, const std::string& projectName, const std::string& traceId,
                           const std::string& spanId);

void renderTraceSpanOutput(Output& out, const std::string& traceId, const std::string& uiUrl, const TraceSpan& span);
void renderTraceCallOutput(Output& out, const std::string& traceId, const std::string& uiUrl, const TraceCall& call);

std::string formatTraceSpanAnnotationValue(const wire::Any& value);
// Class, type, function, then " file" and ":line" when known.
std::string formatTraceSpanStackFrame(const TraceSpanStackFrame& frame);

}  // namespace quillmar::commands
