// `quillmar service`: one service's performance with its open observations,
// open incidents and the releases and markers of the same range.
#include "backend/events.h"
#include "backend/incidents.h"
#include "backend/observations.h"
#include "backend/performance.h"
#include "commands/common.h"
#include "commands/report/report.h"
#include "commands/report/service_view.h"

namespace quillmar::commands {

namespace {

// Returns the received report, or throws a backend failure that names the project, service and
// environment as they were typed.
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
    // Only open observations of the reported service and environment are counted.
    auto observations = FetchObservations(
        settings, application, {.Service = report.Name, .Environment = report.Environment, .Status = "open"});
    // Each of the three fetches throws on failure, so a report is never shown with only part of
    // its context.
    if (!observations) throw backendFailure(observations.error());
    report.ObservationCounts = Counts(*observations);
    report.ObservationsURL = observations->URL;

    auto incidents = FetchIncidents(settings, application,
                               {.Service = report.Name, .Environment = report.Environment, .Status = "open", .Page = 1});
    if (!incidents) throw backendFailure(incidents.error());
    // Only page 1 is fetched, but the pagination total counts open incidents across all pages.
    report.OpenIncidentCount = incidents->Pagination.TotalItems;
    report.IncidentsURL = incidents->URL;

    // The events use the report's own range end, so releases and markers line up with the metrics
    // window.
    auto events = FetchEvents(settings, application, {.Service = report.Name, .Environment = report.Environment,
                                                      .RangeMinutes = minutes, .RangeEnd = report.RangeEnd});
    if (!events) throw backendFailure(events.error());
    report.Events = std::move(*events);
}

}  // namespace

cli::ViewPtr showService(const ServiceReportOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    // The report must be fetched first, because addServiceContext reads its name, environment and
    // range end.
    ServiceReport report = fetchServiceReport(settings, project, options.service, options.environment, options.minutes);
    addServiceContext(settings, project.application, options.minutes, report);
    return serviceReportView(std::move(report));
}

}  // namespace quillmar::commands
