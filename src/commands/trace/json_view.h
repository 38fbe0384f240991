#pragma once
// The --json documents of `trace show`, `trace span` and `trace call`.
#include <string>

#include "backend/trace_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// The trace's members, its bottlenecks by impact with their related calls and
// spans as the text view lists them, and the follow-up commands it suggests.
void writeTraceJson(JsonDocument& document, const Trace& trace);

void writeTraceSpanJson(JsonDocument& document, const std::string& traceId, const std::string& uiUrl,
                        const TraceSpan& span);
void writeTraceCallJson(JsonDocument& document, const std::string& traceId, const std::string& uiUrl,
                        const TraceCall& call);

}  // namespace quillmar::commands
