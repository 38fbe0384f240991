/*
 * Builds the text and JSON forms of one incident list page. incidentListView moves the list into a
 * view that pairs renderIncidentList with writeIncidentListJson. The text form prints the title,
 * the filter fields, a numbered block per incident, a page footer, the follow-ups and the screen
 * URL. renderIncidentListItem fills one block. The JSON form writes the same follow-ups as word
 * lists.
 */
#include "commands/incident/list_view.h"

#include <fmt/format.h>

#include "commands/incident/follow_ups.h"
#include "commands/incident/format.h"
#include "term/case.h"
#include "term/fields.h"
#include "term/style.h"
#include "term/table.h"
#include "term/formats.h"

namespace quillmar::commands {

cli::ViewPtr incidentListView(IncidentList list) {
    return cli::makeView(std::move(list), renderIncidentList, writeIncidentListJson);
}

void renderIncidentList(Output& out, const IncidentList& list) {
    printCommandTitle(out, "Quillmar Incidents");
    renderIssueFields(out, "", {{"Project", list.Project},
                           {"Environment", list.Environment},
                           {"Service", list.Service},
                           {"Status", list.Status}});
    // The heading count is TotalItems across all pages, not the number of incidents on this page.
    printCommandSectionTitle(out, fmt::format("INCIDENTS ({})", list.Pagination.TotalItems));
    if (list.Incidents.empty()) out.dimLine("No incidents matched these filters.");
    for (size_t i = 0; i < list.Incidents.size(); ++i) {
        // A blank line separates items but does not come before the first one.
        if (i > 0) out.line("");
        renderIncidentListItem(out, i + 1, list.Incidents[i]);
    }

    const auto& pagination = list.Pagination;
    // The footer reads "Page X of Y · N incidents".
    out.dimLine(fmt::format("Page {} of {} \u00b7 {} incidents", pagination.Page, pagination.TotalPages,
                             formatProjectRequestCount(pagination.TotalItems)));
    // The follow-ups are quoted the same way as the incident command lines.
    printFollowUps(out, incidentListFollowUps(list), FlagQuoting::ValueOnly);
    if (!list.URL.empty()) out.dimLine("Incident screen: " + terminalURL(list.URL));
    out.line("");
}

void renderIncidentListItem(Output& out, size_t position, const Incident& incident) {
    // Positions count from 1, so the first item is "1. <title>".
    out.line(terminalBold(fmt::format("{}. {}", position, incident.Title)));
    std::vector<IssueField> fields{
        {"Incident ID", std::to_string(incident.ID)},
        {"Type", emptyIssueValue(incident.TypeLabel)},
        {"Status", incident.Status},
        {"Started", formatIncidentTime(incident.StartDate)},
        {"Last updated", formatIncidentTime(incident.LastUpdated)},
        {"Duration", formatIncidentDuration(incident.DurationSeconds)},
        {"Threshold", emptyIssueValue(incident.Threshold)},
        {"Last value", emptyIssueValue(incident.LastValue)},
    };
    // The Transaction field appears only when the incident has a transaction, and URL only when it
    // is non-empty.
    if (incident.Transaction) fields.push_back({"Transaction", incident.Transaction->Identifier});
    if (!incident.URL.empty()) fields.push_back({"UI URL", terminalURL(incident.URL)});
    // The three-space indent sits the fields under a one-digit "N. " title.
    renderIssueFields(out, "   ", fields);
}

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

}  // namespace quillmar::commands
