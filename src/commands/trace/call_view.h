#pragma once
// The `trace call` view: one callgraph call of a trace, as text and as the
// --json document (the call's members beside the trace ID and its page's address).
#include <string>

#include "backend/trace_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

cli::ViewPtr traceCallView(TraceCallDetailsResponse shown);

void renderTraceCallOutput(Output& out, const std::string& traceId, const std::string& uiUrl, const TraceCall& call);
void writeTraceCallJson(JsonDocument& document, const TraceCallDetailsResponse& shown);

}  // namespace quillmar::commands
