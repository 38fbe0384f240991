/*
 * Builds the follow-up command lines that the tracepoint views suggest. Each builder returns a
 * list of command words, and the string form comes from formatCommandLine. The next-page builder
 * reads the page numbers of a fetched list and refuses to go past the last page.
 */
#include "commands/tracepoint/follow_ups.h"

#include "commands/command_line.h"

namespace quillmar::commands {

CommandWords tracepointShowWords(const std::string& project, int64_t id) {
    return {"quillmar", "tracepoint", "show", project, std::to_string(id)};
}

std::string tracepointShowCommand(const std::string& project, int64_t id) {
    return formatCommandLine(tracepointShowWords(project, id));
}

CommandWords tracepointListWords(const std::string& project, const std::string& service,
                                 const std::string& environment, int64_t page) {
    CommandWords words{"quillmar", "tracepoint", "list", project};
    // Flags are added only when set, environment before service, while --page is always added.
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
    words.push_back("--page=" + std::to_string(page));
    return words;
}

std::optional<CommandWords> tracepointNextPageWords(const TracepointList& list) {
    const TracepointPagination& pagination = list.Pagination;
    // The last page has no successor; for example page 2 of 2 gives nothing, while page 1 of 3
    // gives "--page=2".
    if (pagination.Page >= pagination.TotalPages) return std::nullopt;
    return tracepointListWords(list.Project, list.Service, list.Environment, pagination.Page + 1);
}

}  // namespace quillmar::commands
