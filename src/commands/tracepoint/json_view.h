#pragma once
// The --json documents of the tracepoint commands: the records under their
// wire keys plus the addresses and follow-up commands the text views print.
#include <string>

#include "backend/tracepoint_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

void writeTracepointListJson(JsonDocument& doc, const TracepointList& list);
void writeTracepointJson(JsonDocument& doc, const Tracepoint& tracepoint);
void writeCreatedTracepointJson(JsonDocument& doc, const AddTraceBoostResponse& created, const std::string& summaryUrl,
                                const std::string& tracesUrl);

}  // namespace quillmar::commands
