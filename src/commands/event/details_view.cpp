#include "commands/event/details_view.h"

#include <cstdio>
#include <vector>

#include "commands/event/comparison_view.h"
#include "commands/event/view.h"
#include "term/fields.h"
#include "term/style.h"

namespace quillmar::commands {

void renderEventDetails(const EventDetails& event) {
    printCommandTitle(event.Name);
    std::vector<IssueField> fields{{"Project", event.Project},
                                   {"Event ID", std::to_string(event.ID)},
                                   {"Type", event.Type},
                                   {"Environment", event.Environment},
                                   {"Service", formatEventService(event.Service)},
                                   {"Date", formatEventDate(event.EventDate)},
                                   {"Description", event.Description.empty() ? "n/a" : event.Description}};
    if (event.EventEnded) fields.push_back({"Comparison ends", formatEventDate(*event.EventEnded)});
    if (!event.URL.empty()) fields.push_back({"UI URL", terminalURL(event.URL)});
    renderIssueFields("", fields);
    renderEventComparison(event.Comparison);
    std::fputc('\n', stdout);
}

}  // namespace quillmar::commands
