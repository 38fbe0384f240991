#pragma once
// Ready-to-run event commands printed under views (also by the service report).
#include <cstdint>
#include <optional>
#include <string>

#include "backend/event_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// "quillmar event show <project> <id>".
CommandWords eventShowWords(const std::string& project, int64_t id);
std::string eventShowCommand(const std::string& project, int64_t id);

// "quillmar event list <project>" with --environment and --service when not
// empty, always --minutes, --end when not empty and --page from page 2 on.
CommandWords eventListWords(const std::string& project, const std::string& service, const std::string& environment,
                            int64_t minutes, int64_t page, const std::string& rangeEnd);
std::string eventListCommand(const std::string& project, const std::string& service, const std::string& environment,
                             int64_t minutes, int64_t page, const std::string& rangeEnd);

// The list command of the next page, when the backend has more.
std::optional<CommandWords> eventNextPageWords(const EventList& list);

}  // namespace quillmar::commands
