// `quillmar service`: one service's performance with its open observations,
// open incidents and the releases and markers of the same range.
#include "backend/events.h"
#include "commands/layers.h"
#include "backend/incidents.h"
#include "backend/observations.h"
#include "backend/performance.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/report/commands.h"
#include "commands/report/json_view.h"
#include "commands/report/service_view.h"
#include "term/quote.h"

namespace quillmar::commands {

namespace {

ServiceReport fetchServiceReport(const GlobalSettings& settings, const ResolvedApplication& project,
                                 const std::string& service, const std::string& environment, int64_t minutes) {
    auto report = FetchServiceReport(settings, project.application, service, environment, minutes);
    if (report) return std::move(*report);
    throw backendFailure(report.error(), {.project = project.name, .service = service, .environment = environment});
}

// Everything else the report shows comes from the service and environment the
// backend reported on, never from what was typed.
void addServiceContext(const GlobalSettings& settings, const Application& application, int64_t minutes,
                       ServiceReport& report) {
    auto observations = FetchObservations(
        settings, application, {.Service = report.Name, .Environment = report.Environment, .Status = "open"});
    if (!observations) throw backendFailure(observations.error());
    report.ObservationCounts = Counts(*observations);
    report.ObservationsURL = observations->URL;

    auto incidents = FetchIncidents(settings, application,
                               {.Service = report.Name, .Environment = report.Environment, .Status = "open", .Page = 1});
    if (!incidents) throw backendFailure(incidents.error());
    report.OpenIncidentCount = incidents->Pagination.TotalItems;
    report.IncidentsURL = incidents->URL;

    auto events = FetchEvents(settings, application, {.Service = report.Name, .Environment = report.Environment,
                                                      .RangeMinutes = minutes, .RangeEnd = report.RangeEnd});
    if (!events) throw backendFailure(events.error());
    report.Events = std::move(*events);
}

}  // namespace

void showService(cli::Invocation& inv) {
    Output& out = inv.out;
    const int64_t minutes = inv.flagInt("minutes");
    checkReportRange(minutes);
    const std::string& environment = inv.flagString("environment");

    GlobalSettings settings = loadSettings();
    const ProjectAndId arguments = splitProjectAndId(inv.args);
    ResolvedApplication project = resolveProject(settings, {arguments.project, false});

    ServiceReport report = fetchServiceReport(settings, project, arguments.id, environment, minutes);
    addServiceContext(settings, project.application, minutes, report);
    if (cli::jsonRequested(inv)) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeServiceJson(doc, report);
        cli::printJson(inv, doc);
        return;
    }
    renderServiceReport(out, report);
}

}  // namespace quillmar::commands
