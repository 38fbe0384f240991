#pragma once
// The follow-up commands of the tracepoint views (the transaction report
// points at tracepoints the same way).
#include <cstdint>
#include <optional>
#include <string>

#include "backend/tracepoint_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// "quillmar tracepoint show <project> <id>"
CommandWords tracepointShowWords(const std::string& project, int64_t id);
std::string tracepointShowCommand(const std::string& project, int64_t id);

// "quillmar tracepoint list <project> [--environment=..] [--service=..] --page=N"
CommandWords tracepointListWords(const std::string& project, const std::string& service,
                                 const std::string& environment, int64_t page);

// The list command of the page after this one, when there is one.
std::optional<CommandWords> tracepointNextPageWords(const TracepointList& list);

}  // namespace quillmar::commands
