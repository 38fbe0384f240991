#pragma once
// Event blocks and follow-up commands shared by `event list` and the
// service report.
#include <cstdint>
#include <optional>
#include <string>

#include "term/json_document.h"
#include "term/output.h"
#include "backend/event_records.h"
#include "commands/layers.h"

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

// The event's date with " UTC", or "n/a" when it is blank.
std::string formatEventDate(const std::string& date);

// "All" for an empty service or "__all", else the service.
std::string formatEventService(const std::string& service);

// One block per release or marker of the list with its inspect command,
// a dim note when there is none, and the next-page command when the backend
// has more.
void renderEventItems(Output& out, const EventList& list);

}  // namespace quillmar::commands
