/*
 * Builds the detail view of one incident for text and JSON output. incidentDetailsView binds the
 * incident to renderIncidentDetails and writeIncidentDetailsJson. The text path prints a block of
 * header fields, then the alert history table from renderIncidentAlerts. The JSON path serializes
 * a copy of the record and adds three members.
 */
#include "commands/incident/show_view.h"

#include <fmt/format.h>

#include "commands/incident/follow_ups.h"
#include "commands/incident/format.h"
#include "term/case.h"
#include "term/fields.h"
#include "term/style.h"
#include "term/table.h"
#include "term/formats.h"

namespace quillmar::commands {

namespace {

std::string formatIncidentEnd(const Incident& incident) {
    // An incident without an end date is still running, so the Ended field reads "ongoing" instead
    // of a time.
    if (!incident.EndDate) return "ongoing";
    return formatIncidentTime(*incident.EndDate);
}

std::string formatIncidentTransaction(const IncidentTransaction& transaction) {
    // A name adds nothing when it is empty or equal to the identifier; otherwise both show, e.g.
    // Identifier "123" and Name "checkout" give "123 (checkout)".
    if (transaction.Name.empty() || transaction.Name == transaction.Identifier) return transaction.Identifier;
    return transaction.Identifier + " (" + transaction.Name + ")";
}

}  // namespace

cli::ViewPtr incidentDetailsView(Incident incident) {
    return cli::makeView(std::move(incident), renderIncidentDetails, writeIncidentDetailsJson);
}

void renderIncidentDetails(Output& out, const Incident& incident) {
    printCommandTitle(out, incident.Title);
    std::vector<IssueField> fields{
        {"Project", incident.Project},
        {"Incident ID", std::to_string(incident.ID)},
        {"Type", emptyIssueValue(incident.TypeLabel)},
        {"Status", incident.Status},
        {"Environment", incident.Environment},
        {"Service", incident.Service},
        {"Started", formatIncidentTime(incident.StartDate)},
        {"Ended", formatIncidentEnd(incident)},
        {"Last updated", formatIncidentTime(incident.LastUpdated)},
        {"Duration", formatIncidentDuration(incident.DurationSeconds)},
        {"Threshold", emptyIssueValue(incident.Threshold)},
        {"Last value", emptyIssueValue(incident.LastValue)},
    };
    // Transaction and UI URL are optional, so they are appended after the fixed fields and only
    // when present.
    if (incident.Transaction) fields.push_back({"Transaction", formatIncidentTransaction(*incident.Transaction)});
    if (!incident.URL.empty()) fields.push_back({"UI URL", terminalURL(incident.URL)});
    renderIssueFields(out, "", fields);

    printCommandSectionTitle(out, fmt::format("ALERT HISTORY ({})", incident.Alerts.size()));
    renderIncidentAlerts(out, incident);
    out.line("");
}

void renderIncidentAlerts(Output& out, const Incident& incident) {
    if (incident.Alerts.empty()) {
        out.dimLine("No alert measurements recorded.");
        return;
    }
    auto table = newServiceTable({Align::Left, Align::Left, Align::Left, Align::Right});
    table.disableHeaderTransform();
    // Headers are given in final form, with the value column's label upper-cased here, so the
    // table's own header transform stays off.
    table.setHeaders({"DATE", "SEVERITY", toUpperCase(incidentAlertValueLabel(incident)), "THRESHOLD"});
    for (const auto& alert : incident.Alerts)
        table.appendRow({formatIncidentTime(alert.Date), alert.Severity, alert.Value, alert.Threshold});
    table.render(out);
}

void writeIncidentDetailsJson(JsonDocument& doc, const Incident& incident) {
    // Works on a copy because the parameter is const and setPresent has to change the alert list.
    Incident record = incident;
    record.Alerts.setPresent();  // no measurements: [] rather than null
    // ongoing is true exactly when EndDate is absent, which matches the "ongoing" text of the
    // Ended field.
    doc.fields(record)
        .member("project", incident.Project)
        .member("ongoing", !incident.EndDate.has_value())
        .member("alertValueLabel", incidentAlertValueLabel(incident));
}

}  // namespace quillmar::commands
