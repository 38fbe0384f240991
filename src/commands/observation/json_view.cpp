/*
 * Writes the --json documents for the observation list and the detail view. Each one adds fields
 * derived from the record, such as counts, the displayed label and follow-up commands, next to the
 * raw data.
 */
#include "commands/observation/json_view.h"
#include "commands/layers.h"

#include "backend/observations.h"
#include "commands/observation/followups.h"
#include "commands/observation/format.h"

namespace quillmar::commands {

void writeObservationListJson(JsonDocument& doc, const ObservationList& list) {
    // errorCount and warningCount come from Counts over the whole list.
    const ObservationCounts counts = Counts(list);
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("status", list.Status)
        .member("observations", list.Observations)
        .member("errorCount", counts.Errors)
        .member("warningCount", counts.Warnings)
        .member("url", list.URL)
        .commands("followUps", followUpWords(observationListFollowUps(list)));
}

void writeObservationDetailsJson(JsonDocument& doc, const ObservationDetails& details) {
    // The record's own fields are written first, then the project, environment, service and the
    // computed displayedLabel.
    doc.fields(details)
        .member("project", details.Project)
        .member("environment", details.Environment)
        .member("service", details.Service)
        .member("displayedLabel", observationDisplayedLabel(details))
        .commands("followUps", followUpWords(observationDetailsFollowUps(details)));
}

}  // namespace quillmar::commands
