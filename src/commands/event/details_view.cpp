/*
 * Renders `event show` as text: the title, a field block built from the event record, then the
 * before/after comparison section.
 */
#include "commands/event/details_view.h"
#include "commands/layers.h"

#include <cstdio>
#include <vector>

#include "commands/event/comparison_view.h"
#include "commands/event/view.h"
#include "term/fields.h"
#include "term/style.h"

namespace quillmar::commands {

void renderEventDetails(Output& out, const EventDetails& event) {
    printCommandTitle(out, event.Name);
    std::vector<IssueField> fields{{"Project", event.Project},
                                   {"Event ID", std::to_string(event.ID)},
                                   {"Type", event.Type},
                                   {"Environment", event.Environment},
                                   {"Service", formatEventService(event.Service)},
                                   {"Date", formatEventDate(event.EventDate)},
                                   {"Description", event.Description.empty() ? "n/a" : event.Description}};
    // The Comparison ends and UI URL rows appear only when the backend sent them. The other rows
    // always show, with n/a for an empty description or a blank date.
    if (event.EventEnded) fields.push_back({"Comparison ends", formatEventDate(*event.EventEnded)});
    if (!event.URL.empty()) fields.push_back({"UI URL", terminalURL(event.URL)});
    renderIssueFields(out, "", fields);
    // An absent or unavailable comparison is handled by the section itself, which prints a dim
    // note instead of the tables.
    renderEventComparison(out, event.Comparison);
    out.write("\n");
}

}  // namespace quillmar::commands
