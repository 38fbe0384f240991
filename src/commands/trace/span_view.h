#pragma once
// The `trace span` view: one span of a trace, as text and as the --json
// document (the span's members beside the trace ID and its page's address).
#include <string>

#include "backend/trace_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

// The span with the trace's own ID and the span's page.
cli::ViewPtr traceSpanView(TraceSpanDetailsResponse shown);

void renderTraceSpanOutput(Output& out, const std::string& traceId, const std::string& uiUrl, const TraceSpan& span);
void writeTraceSpanJson(JsonDocument& document, const TraceSpanDetailsResponse& shown);

std::string formatTraceSpanAnnotationValue(const wire::Any& value);
// Class, type, function, then " file" and ":line" when known.
std::string formatTraceSpanStackFrame(const TraceSpanStackFrame& frame);

}  // namespace quillmar::commands
