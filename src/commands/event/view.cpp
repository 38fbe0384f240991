/*
 * Shared pieces of the event views. The *Words functions build follow-up commands as word lists,
 * and the *Command functions pass those lists to formatCommandLine. eventNextPageWords rebuilds
 * the list command from an EventList's own filters, so the suggested line repeats the same query
 * one page further on. The date and service formatters supply the placeholders "n/a" and "All".
 * renderEventItems prints one block per event with an inspect command, then a next-page line when
 * the backend reports more.
 */
#include "commands/event/view.h"
#include "commands/layers.h"

#include <cstdio>

#include "commands/command_line.h"
#include "term/fields.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

CommandWords eventShowWords(const std::string& project, int64_t id) {
    return {"quillmar", "event", "show", project, std::to_string(id)};
}

std::string eventShowCommand(const std::string& project, int64_t id) {
    return formatCommandLine(eventShowWords(project, id));
}

CommandWords eventListWords(const std::string& project, const std::string& service, const std::string& environment,
                            int64_t minutes, int64_t page, const std::string& rangeEnd) {
    // The flags come in a fixed order: environment, service, minutes, end, page. For example,
    // project p, service web, 60 minutes and page 1 give "quillmar event list p --service=web
    // --minutes=60".
    CommandWords words{"quillmar", "event", "list", project};
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
    words.push_back("--minutes=" + std::to_string(minutes));
    if (!rangeEnd.empty()) words.push_back("--end=" + rangeEnd);
    // Page 1, and any page below it, adds no flag.
    if (page >= 2) words.push_back("--page=" + std::to_string(page));
    return words;
}

std::string eventListCommand(const std::string& project, const std::string& service, const std::string& environment,
                             int64_t minutes, int64_t page, const std::string& rangeEnd) {
    return formatCommandLine(eventListWords(project, service, environment, minutes, page, rangeEnd));
}

std::optional<CommandWords> eventNextPageWords(const EventList& list) {
    // No next page is offered unless HasMore is set. The next page is Page + 1 with the list's own
    // service, environment, range and end.
    if (!list.Pagination.HasMore) return std::nullopt;
    return eventListWords(list.Project, list.Service, list.Environment, list.RangeMinutes, list.Pagination.Page + 1,
                          list.RangeEnd);
}

std::string formatEventDate(const std::string& date) {
    // A whitespace-only date counts as blank. A non-blank date is returned untrimmed.
    if (trimSpace(date).empty()) return "n/a";
    return date + " UTC";
}

std::string formatEventService(const std::string& service) {
    // "__all" is the literal service value that this view shows as "All".
    if (service.empty() || service == "__all") return "All";
    return service;
}

namespace {

void renderEventItem(Output& out, const EventList& list, const EventDetails& event) {
    std::string rendered = terminalBold(event.Type + ": " + event.Name) + "\n";
    out.write(rendered);
    std::vector<IssueField> fields{{"Event ID", std::to_string(event.ID)},
                                   {"Date", formatEventDate(event.EventDate)},
                                   {"Service", formatEventService(event.Service)}};
    if (!event.URL.empty()) fields.push_back({"UI URL", terminalURL(event.URL)});
    renderIssueFields(out, "  ", fields);
    // The inspect command uses the list's project rather than the event's.
    rendered = terminalDim("Inspect event: " + eventShowCommand(list.Project, event.ID)) + "\n";
    out.write(rendered);
}

}  // namespace

void renderEventItems(Output& out, const EventList& list) {
    // The empty note does not return early. The loop then runs zero times, and a next-page line
    // can still follow.
    if (list.Events.empty()) {
        std::string rendered = terminalDim("No releases or markers matched this range.") + "\n";
        out.write(rendered);
    }
    for (const auto& event : list.Events) renderEventItem(out, list, event);
    if (auto next = eventNextPageWords(list)) {
        std::string rendered = terminalDim("Next page: " + formatCommandLine(*next)) + "\n";
        out.write(rendered);
    }
}

}  // namespace quillmar::commands
