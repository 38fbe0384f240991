/*
 * Builds the `event show` view from one EventDetails. eventDetailsView moves the record into a
 * view that pairs renderEventDetails for text with writeEventDetailsJson for --json. The text form
 * prints the title, a field block and then the comparison. The JSON form writes the project, every
 * event field and a comparisonChanges member. Before the fields are written,
 * withEmptySectionsPresent marks the comparison's six sections present on a copy of the event.
 */
#include "commands/event/show_view.h"

#include <vector>

#include "commands/event/comparison_view.h"
#include "commands/event/format.h"
#include "term/fields.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

// Sections the view leaves out when the backend sent nothing are [] or {}.
EventDetails withEmptySectionsPresent(EventDetails event) {
    // A missing Comparison is left alone. Only an existing comparison gets its sections marked, so
    // they serialize as empty [] or {} instead of being dropped.
    if (EventComparison* comparison = event.Comparison ? &*event.Comparison : nullptr) {
        comparison->RelatedServices.setPresent();
        comparison->ImprovedTransactions.setPresent();
        comparison->DegradedTransactions.setPresent();
        comparison->DownstreamLayers.setPresent();
        comparison->Errors.setPresent();
        comparison->SlowSQL.setPresent();
    }
    return event;
}

}  // namespace

cli::ViewPtr eventDetailsView(EventDetails event) {
    return cli::makeView(std::move(event), renderEventDetails, writeEventDetailsJson);
}

void renderEventDetails(Output& out, const EventDetails& event) {
    printCommandTitle(out, event.Name);
    // A blank description reads "n/a". ID is the only number, and it is turned into text here.
    std::vector<IssueField> fields{{"Project", event.Project},
                                   {"Event ID", std::to_string(event.ID)},
                                   {"Type", event.Type},
                                   {"Environment", event.Environment},
                                   {"Service", formatEventService(event.Service)},
                                   {"Date", formatEventDate(event.EventDate)},
                                   {"Description", event.Description.empty() ? "n/a" : event.Description}};
    // "Comparison ends" appears only when EventEnded holds a value. It uses the same formatting as
    // Date, so both read "<date> UTC" or "n/a".
    if (event.EventEnded) fields.push_back({"Comparison ends", formatEventDate(*event.EventEnded)});
    if (!event.URL.empty()) fields.push_back({"UI URL", terminalURL(event.URL)});
    renderIssueFields(out, "", fields);
    renderEventComparison(out, event.Comparison);
    out.write("\n");
}

void writeEventDetailsJson(JsonDocument& doc, const EventDetails& event) {
    std::optional<EventComparisonChangesJson> changes;
    // changes stays an empty optional unless eventComparisonAvailable accepts the comparison, so
    // the dereference only happens after that check.
    if (eventComparisonAvailable(event.Comparison)) changes = eventComparisonChangesJson(*event.Comparison);
    doc.member("project", event.Project).fields(withEmptySectionsPresent(event)).member("comparisonChanges", changes);
}

}  // namespace quillmar::commands
