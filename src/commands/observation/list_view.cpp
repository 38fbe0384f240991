/*
 * Renders the observation list as a terminal view. The view pairs renderObservationList for text
 * with writeObservationListJson for JSON. The text shows a header with project, environment,
 * service and status, then each numbered observation with its fields. It ends with the counts,
 * follow-up commands and the observation screen URL.
 */
#include "commands/observation/list_view.h"

#include <fmt/format.h>

#include "backend/observations.h"
#include "commands/observation/follow_ups.h"
#include "commands/observation/format.h"
#include "term/fields.h"
#include "term/style.h"
#include "util/strings.h"
#include "term/formats.h"

namespace quillmar::commands {

cli::ViewPtr observationListView(ObservationList list) {
    // Both renderers are given to the view, so this code does not decide between text and JSON.
    return cli::makeView(std::move(list), renderObservationList, writeObservationListJson);
}

void renderObservationList(Output& out, const ObservationList& list) {
    printCommandTitle(out, "Quillmar Observations");
    out.dimLine("Project: " + list.Project);
    out.dimLine("Environment: " + list.Environment);
    out.dimLine("Service: " + list.Service);
    out.dimLine("Status: " + list.Status);
    printCommandSectionTitle(out, fmt::format("OBSERVATIONS ({})", list.Observations.size()));
    // An empty list still prints the section title, which reads "OBSERVATIONS (0)".
    if (list.Observations.empty()) out.dimLine("No observations matched these filters.");
    // Positions start at 1, so the third observation is numbered "3.".
    for (size_t i = 0; i < list.Observations.size(); ++i) renderObservation(out, i + 1, list.Observations[i]);

    out.line("");
    out.dimLine(formatObservationCounts(Counts(list)));
    // Follow-ups use ValueOnly quoting, matching the words that the JSON follow-ups carry.
    printFollowUps(out, observationListFollowUps(list), FlagQuoting::ValueOnly);
    // The screen line appears only when the backend returned a URL.
    if (!list.URL.empty()) out.dimLine("Observation screen: " + terminalURL(list.URL));
    out.line("");
}

void renderObservation(Output& out, size_t position, const Observation& observation) {
    out.line(terminalBold(fmt::format("{}. {}", position, observation.Label)));
    std::vector<IssueField> fields{
        {"Severity", observation.Severity},
        {"Type", observation.Type},
        {"Category", emptyIssueValue(observation.Category)},
        {"Source", emptyIssueValue(observation.Source)},
    };
    // A count of zero, an empty origin list, an empty last-seen value or an empty URL leaves its
    // field out. Category and Source are always shown through emptyIssueValue.
    if (observation.OriginCount > 0)
        fields.push_back({"Affected origins", formatProjectRequestCount(observation.OriginCount)});
    if (!observation.Origins.empty()) fields.push_back({"Origins", join(observation.Origins, ", ")});
    if (observation.Occurrences > 0)
        fields.push_back({"Occurrences", formatProjectRequestCount(observation.Occurrences)});
    if (!observation.LastSeen.empty()) fields.push_back({"Last seen", observation.LastSeen + " UTC"});
    if (!observation.URL.empty()) fields.push_back({"UI URL", terminalURL(observation.URL)});
    // The three-space indent places the fields under the "1. " heading.
    renderIssueFields(out, "   ", fields);
}

void writeObservationListJson(JsonDocument& doc, const ObservationList& list) {
    const ObservationCounts counts = Counts(list);
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("status", list.Status)
        // The list is never split into pages.
        .member("page", 1)
        .member("totalPages", 1)
        .member("totalItems", static_cast<int64_t>(list.Observations.size()))
        .member("observations", list.Observations)
        .member("errorCount", counts.Errors)
        .member("warningCount", counts.Warnings)
        .member("url", list.URL)
        .commands("followUps", followUpWords(observationListFollowUps(list)));
}

}  // namespace quillmar::commands
