/*
 * Builds ready-to-run event commands as word lists, with string forms from formatCommandLine. The
 * list view prints them under its output, and the --json documents carry the word lists as
 * followUps.
 */
#include "commands/event/follow_ups.h"

#include "commands/command_line.h"

namespace quillmar::commands {

CommandWords eventShowWords(const std::string& project, int64_t id) {
    return {"quillmar", "event", "show", project, std::to_string(id)};
}

std::string eventShowCommand(const std::string& project, int64_t id) {
    return formatCommandLine(eventShowWords(project, id));
}

CommandWords eventListWords(const std::string& project, const std::string& service, const std::string& environment,
                            int64_t minutes, int64_t page, const std::string& rangeEnd) {
    CommandWords words{"quillmar", "event", "list", project};
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
    words.push_back("--minutes=" + std::to_string(minutes));
    if (!rangeEnd.empty()) words.push_back("--end=" + rangeEnd);
    // Page 1 is the default, so it is left out; page 3, for example, adds --page=3.
    if (page >= 2) words.push_back("--page=" + std::to_string(page));
    return words;
}

std::string eventListCommand(const std::string& project, const std::string& service, const std::string& environment,
                             int64_t minutes, int64_t page, const std::string& rangeEnd) {
    return formatCommandLine(eventListWords(project, service, environment, minutes, page, rangeEnd));
}

std::optional<CommandWords> eventNextPageWords(const EventList& list) {
    // Only when the backend reports more. The next command repeats the list's own project,
    // filters, range and end with the page one past the current one, so it reads the same range.
    if (!list.Pagination.HasMore) return std::nullopt;
    return eventListWords(list.Project, list.Service, list.Environment, list.RangeMinutes, list.Pagination.Page + 1,
                          list.RangeEnd);
}

}  // namespace quillmar::commands
