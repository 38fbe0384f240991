#include "commands/event/view.h"
#include "commands/layers.h"

#include <cstdio>

#include "term/fields.h"
#include "term/quote.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

std::string eventShowCommand(const std::string& project, int64_t id) {
    return "quillmar event show " + shellQuote(project) + " " + std::to_string(id);
}

std::string eventListCommand(const std::string& project, const std::string& service, const std::string& environment,
                             int64_t minutes, int64_t page, const std::string& rangeEnd) {
    std::string command = "quillmar event list " + shellQuote(project);
    if (!environment.empty()) command += " --environment=" + shellQuote(environment);
    if (!service.empty()) command += " --service=" + shellQuote(service);
    command += " --minutes=" + std::to_string(minutes);
    if (!rangeEnd.empty()) command += " --end=" + shellQuote(rangeEnd);
    if (page >= 2) command += " --page=" + std::to_string(page);
    return command;
}

std::string formatEventDate(const std::string& date) {
    if (trimSpace(date).empty()) return "n/a";
    return date + " UTC";
}

std::string formatEventService(const std::string& service) {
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
    rendered = terminalDim("Inspect event: " + eventShowCommand(list.Project, event.ID)) + "\n";
    out.write(rendered);
}

}  // namespace

void renderEventItems(Output& out, const EventList& list) {
    if (list.Events.empty()) {
        std::string rendered = terminalDim("No releases or markers matched this range.") + "\n";
        out.write(rendered);
    }
    for (const auto& event : list.Events) renderEventItem(out, list, event);
    if (list.Pagination.HasMore) {
        std::string next = eventListCommand(list.Project, list.Service, list.Environment, list.RangeMinutes,
                                            list.Pagination.Page + 1, list.RangeEnd);
        std::string rendered = terminalDim("Next page: " + next) + "\n";
        out.write(rendered);
    }
}

}  // namespace quillmar::commands
