/*
 * Renders `event list` as text and as --json. The text view prints a header with the project,
 * filters and range, then one block per event through renderEventItems, which the service report
 * reuses, and then the page number. The JSON writer puts the list under its wire keys, adds page
 * totals it derives and ends with the show and next-page follow-up commands.
 */
#include "commands/event/list_view.h"

#include <fmt/format.h>
#include <optional>
#include <vector>

#include "commands/command_line.h"
#include "commands/event/follow_ups.h"
#include "commands/event/format.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "util/time.h"

namespace quillmar::commands {

namespace {

// Each event is a bold "type: name" line, then indented fields with the UI URL only when present,
// then a dim inspect command for its id.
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

cli::ViewPtr eventListView(EventList list) {
    return cli::makeView(std::move(list), renderEventList, writeEventListJson);
}

void renderEventList(Output& out, const EventList& list) {
    printCommandTitle(out, "Quillmar Events");
    renderIssueFields(out, "", {{"Project", list.Project},
                           {"Environment", list.Environment},
                           {"Service", formatServiceFilter(list.Service)}});
    // Without an echoed end the range is relative to now. With one, the end is printed as
    // received, followed by UTC.
    std::string range = list.RangeEnd.empty()
                            ? fmt::format("Events cover the last {}.\n", formatProjectRange(list.RangeMinutes))
                            : fmt::format("Events cover {} ending at {} UTC.\n", formatProjectRange(list.RangeMinutes),
                                          list.RangeEnd);
    out.write(range);
    printCommandSectionTitle(out, "RELEASES AND MARKERS");
    renderEventItems(out, list);
    std::string page = fmt::format("Page {}\n\n", list.Pagination.Page);
    out.write(page);
}

void renderEventItems(Output& out, const EventList& list) {
    // An empty list still gets the next-page line below when the backend says more follows.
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

void writeEventListJson(JsonDocument& doc, const EventList& list) {
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("minutes", list.RangeMinutes);
    doc.deliveredTime("end", list.RangeEnd);
    // The backend says only whether another page follows: totalPages counts
    // the pages known to exist, and totalItems is known once every page is.
    const std::optional<int64_t> totalItems =
        list.EveryPage ? std::optional<int64_t>(static_cast<int64_t>(list.Events.size())) : std::nullopt;
    doc.member("page", list.Pagination.Page)
        .member("totalPages", list.Pagination.Page + (list.Pagination.HasMore ? 1 : 0))
        .member("totalItems", totalItems)
        .member("hasMore", list.Pagination.HasMore)
        .member("events", static_cast<const std::vector<EventDetails>&>(list.Events));

    // The follow-ups are one show command per event in list order, then the next-page command when
    // there is one.
    std::vector<CommandWords> followUps;
    for (const EventDetails& event : list.Events) followUps.push_back(eventShowWords(list.Project, event.ID));
    if (auto next = eventNextPageWords(list)) followUps.push_back(*next);
    doc.commands("followUps", followUps);
}

}  // namespace quillmar::commands
