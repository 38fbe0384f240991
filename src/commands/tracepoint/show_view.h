#pragma once
// The tracepoint detail view: as text and as the --json document.
#include <string>

#include "backend/tracepoint_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

cli::ViewPtr tracepointDetailsView(Tracepoint tracepoint);

void renderTracepointDetails(Output& out, const Tracepoint& tracepoint);
void renderTracepointTraces(Output& out, const wire::List<TracepointTrace>& traces);
void writeTracepointJson(JsonDocument& doc, const Tracepoint& tracepoint);

// "2024-05-01 12:00:00 UTC (3 hours ago)", or "n/a" for the zero time.
std::string formatTracepointTime(const UtcTime& time);
// "yes" or "no".
std::string formatTracepointBool(bool value);

}  // namespace quillmar::commands
