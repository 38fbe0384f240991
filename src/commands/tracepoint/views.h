#pragma once
// What the tracepoint commands print, and the follow-up commands they
// suggest (the transaction report points at tracepoints the same way).
#include <cstdint>
#include <optional>
#include <string>

#include "term/json_document.h"
#include "term/output.h"
#include "backend/tracepoint_records.h"
#include "commands/layers.h"
#include "commands/trace/commands_text.h"

namespace quillmar::commands {

// "quillmar tracepoint show <project> <id>"
CommandWords tracepointShowWords(const std::string& project, int64_t id);
std::string tracepointShowCommand(const std::string& project, int64_t id);
// "quillmar tracepoint list <project> [--environment=..] [--service=..] --page=N"
CommandWords tracepointListWords(const std::string& project, const std::string& service,
                                 const std::string& environment, int64_t page);

// The list command of the page after this one, when there is one.
std::optional<CommandWords> tracepointNextPageWords(const TracepointList& list);

// "2024-05-01 12:00:00 UTC (3 hours ago)", or "n/a" for the zero time.
std::string formatTracepointTime(const UtcTime& time);
std::string formatTracepointBool(bool value);

void renderTracepointList(Output& out, const TracepointList& list);
void renderTracepointTable(Output& out, const wire::List<Tracepoint>& tracepoints);
void renderTracepointDetails(Output& out, const Tracepoint& tracepoint);
void renderTracepointTraces(Output& out, const wire::List<TracepointTrace>& traces);

}  // namespace quillmar::commands
