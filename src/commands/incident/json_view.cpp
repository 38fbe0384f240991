/*
 * Writes the --json documents for incidents. The list document carries the filters, the page
 * counts, the incidents, the URL and the follow-up words. The detail document writes every
 * incident field and then adds the project, an ongoing flag and the alert value label.
 */
#include "commands/incident/json_view.h"
#include "commands/layers.h"

#include "commands/incident/followups.h"
#include "commands/incident/format.h"

namespace quillmar::commands {

void writeIncidentListJson(JsonDocument& doc, const IncidentList& list) {
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("status", list.Status)
        .member("page", list.Pagination.Page)
        .member("totalPages", list.Pagination.TotalPages)
        .member("totalItems", list.Pagination.TotalItems)
        .member("incidents", list.Incidents)
        .member("url", list.URL)
        .commands("followUps", followUpWords(incidentListFollowUps(list)));
}

void writeIncidentDetailsJson(JsonDocument& doc, const Incident& incident) {
    // The record is copied so that Alerts can be marked present without touching the caller's
    // incident.
    Incident record = incident;
    record.Alerts.setPresent();  // no measurements: [] rather than null
    doc.fields(record)
        .member("project", incident.Project)
        .member("ongoing", !incident.EndDate.has_value())
        .member("alertValueLabel", incidentAlertValueLabel(incident));
}

}  // namespace quillmar::commands
