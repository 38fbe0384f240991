/*
 * Renders incidents as terminal text: the paged incident list and the full detail view of one
 * incident. renderIncidentList prints the filters and one numbered entry per incident through
 * renderIncidentListItem, then the paging footer and follow-up commands. renderIncidentDetails
 * prints a complete field block and hands the alert history to renderIncidentAlerts. Absent values
 * go through incidentValueOrNotAvailable, and all times go through formatIncidentTime.
 */
#include "commands/incident/views.h"
#include "commands/layers.h"

#include <cstdio>
#include <fmt/format.h>

#include "commands/incident/followups.h"
#include "commands/incident/format.h"
#include "term/case.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {



std::string formatIncidentEnd(const Incident& incident) {
    // A missing EndDate means the incident has not ended, and it is shown as "ongoing".
    if (!incident.EndDate) return "ongoing";
    return formatIncidentTime(*incident.EndDate);
}

std::string formatIncidentTransaction(const IncidentTransaction& transaction) {
    // Shows the identifier alone when the name is empty or repeats it; otherwise it shows
    // "Identifier (Name)".
    if (transaction.Name.empty() || transaction.Name == transaction.Identifier) return transaction.Identifier;
    return transaction.Identifier + " (" + transaction.Name + ")";
}

}  // namespace

void renderIncidentList(Output& out, const IncidentList& list) {
    printCommandTitle(out, "Quillmar Incidents");
    renderIssueFields(out, "", {{"Project", list.Project},
                           {"Environment", list.Environment},
                           {"Service", list.Service},
                           {"Status", list.Status}});
    // The count is the pagination total across all pages, not the number of entries on this page.
    printCommandSectionTitle(out, fmt::format("INCIDENTS ({})", list.Pagination.TotalItems));
    if (list.Incidents.empty()) out.dimLine("No incidents matched these filters.");
    // Entries are separated by one blank line and numbered from 1 on every page, so page 2 also
    // starts at "1.".
    for (size_t i = 0; i < list.Incidents.size(); ++i) {
        if (i > 0) out.line("");
        renderIncidentListItem(out, i + 1, list.Incidents[i]);
    }

    const auto& pagination = list.Pagination;
    // The footer has the form "Page {Page} of {TotalPages}", followed by the total formatted by
    // formatProjectRequestCount.
    out.dimLine(fmt::format("Page {} of {} \u00b7 {} incidents", pagination.Page, pagination.TotalPages,
                             formatProjectRequestCount(pagination.TotalItems)));
    printFollowUps(out, incidentListFollowUps(list), FlagQuoting::ValueOnly);
    if (!list.URL.empty()) out.dimLine("Incident screen: " + terminalURL(list.URL));
    out.line("");
}

void renderIncidentListItem(Output& out, size_t position, const Incident& incident) {
    // Prints a bold "N. Title" line; the fields below it are indented three spaces, the width of a
    // one-digit "N. " prefix.
    out.line(terminalBold(fmt::format("{}. {}", position, incident.Title)));
    std::vector<IssueField> fields{
        {"Incident ID", std::to_string(incident.ID)},
        {"Type", incidentValueOrNotAvailable(incident.TypeLabel)},
        {"Status", incident.Status},
        {"Started", formatIncidentTime(incident.StartDate)},
        {"Last updated", formatIncidentTime(incident.LastUpdated)},
        {"Duration", formatIncidentDuration(incident.DurationSeconds)},
        {"Threshold", incidentValueOrNotAvailable(incident.Threshold)},
        {"Last value", incidentValueOrNotAvailable(incident.LastValue)},
    };
    // The list entry shows only the transaction identifier, unlike the detail view, which adds the
    // name.
    if (incident.Transaction) fields.push_back({"Transaction", incident.Transaction->Identifier});
    if (!incident.URL.empty()) fields.push_back({"UI URL", terminalURL(incident.URL)});
    renderIssueFields(out, "   ", fields);
}

void renderIncidentDetails(Output& out, const Incident& incident) {
    printCommandTitle(out, incident.Title);
    // Beyond the list entry's fields, the detail view adds Project, Environment, Service and
    // Ended; the optional Transaction and UI URL follow at the end.
    std::vector<IssueField> fields{
        {"Project", incident.Project},
        {"Incident ID", std::to_string(incident.ID)},
        {"Type", incidentValueOrNotAvailable(incident.TypeLabel)},
        {"Status", incident.Status},
        {"Environment", incident.Environment},
        {"Service", incident.Service},
        {"Started", formatIncidentTime(incident.StartDate)},
        {"Ended", formatIncidentEnd(incident)},
        {"Last updated", formatIncidentTime(incident.LastUpdated)},
        {"Duration", formatIncidentDuration(incident.DurationSeconds)},
        {"Threshold", incidentValueOrNotAvailable(incident.Threshold)},
        {"Last value", incidentValueOrNotAvailable(incident.LastValue)},
    };
    if (incident.Transaction) fields.push_back({"Transaction", formatIncidentTransaction(*incident.Transaction)});
    if (!incident.URL.empty()) fields.push_back({"UI URL", terminalURL(incident.URL)});
    renderIssueFields(out, "", fields);

    // The section title carries the number of alert measurements, including 0.
    printCommandSectionTitle(out, fmt::format("ALERT HISTORY ({})", incident.Alerts.size()));
    renderIncidentAlerts(out, incident);
    out.line("");
}

void renderIncidentAlerts(Output& out, const Incident& incident) {
    // With no alerts, a dim note replaces the table, so a table with only headers is never
    // printed.
    if (incident.Alerts.empty()) {
        out.dimLine("No alert measurements recorded.");
        return;
    }
    auto table = newServiceTable({Align::Left, Align::Left, Align::Left, Align::Right});
    table.disableHeaderTransform();
    // The headers are final as given, and the value column is named from incidentAlertValueLabel
    // in upper case. The last column, THRESHOLD, is right-aligned.
    table.setHeaders({"DATE", "SEVERITY", toUpperCase(incidentAlertValueLabel(incident)), "THRESHOLD"});
    for (const auto& alert : incident.Alerts)
        table.appendRow({formatIncidentTime(alert.Date), alert.Severity, alert.Value, alert.Threshold});
    table.render(out);
}

}  // namespace quillmar::commands
