#pragma once
// The tracepoint list page: as text and as the --json document.
#include "backend/tracepoint_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

cli::ViewPtr tracepointListView(TracepointList list);

void renderTracepointList(Output& out, const TracepointList& list);
void renderTracepointTable(Output& out, const wire::List<Tracepoint>& tracepoints);
void writeTracepointListJson(JsonDocument& doc, const TracepointList& list);

}  // namespace quillmar::commands
