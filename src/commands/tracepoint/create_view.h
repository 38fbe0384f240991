#pragma once
// What `tracepoint create` shows: where the new tracepoint's traces can be
// seen, as text and as the --json document.
#include <string>

#include "backend/tracepoint_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

struct CreatedTracepoint {
    AddTraceBoostResponse created;
    std::string summaryUrl;
    std::string tracesUrl;
};

cli::ViewPtr createdTracepointView(CreatedTracepoint created);

void renderCreatedTracepoint(Output& out, const CreatedTracepoint& created);
void writeCreatedTracepointJson(JsonDocument& doc, const CreatedTracepoint& created);

}  // namespace quillmar::commands
