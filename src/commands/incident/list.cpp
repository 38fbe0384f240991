/*
 * Runs `incident list` from parsed options. fetchPage builds an IncidentQuery for one page number.
 * With --all, fetchEveryPage calls it page by page and merges the Incidents. Otherwise only the
 * requested page is fetched. The result is optionally reordered, then moved into the list view.
 */
#include "backend/every_page.h"
#include "backend/incidents.h"
#include "commands/common.h"
#include "commands/incident/incident.h"
#include "commands/incident/list_view.h"
#include "commands/list_order.h"

namespace quillmar::commands {

cli::ViewPtr listIncidents(const IncidentListOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {options.project, false});
    // The lambda captures settings, project and options by reference. It is only called within
    // this function.
    auto fetchPage = [&](int64_t page) {
        const IncidentQuery query{.Service = options.service, .Environment = options.environment,
                                  .Status = options.status, .Page = page};
        return FetchIncidents(settings, project.application, query);
    };
    auto list =
        options.all ? fetchEveryPage<IncidentList>(fetchPage, &IncidentList::Incidents) : fetchPage(options.page);
    if (!list)
        throw backendFailure(list.error(),
                             {.project = project.name, .service = options.service, .environment = options.environment});
    // Both dates are UTC texts of one fixed form, so their text order is their time order.
    if (options.sort == "started")
        orderBy(list->Incidents, [](const Incident& incident) { return incident.StartDate; }, options.reverse);
    else if (options.sort == "updated")
        orderBy(list->Incidents, [](const Incident& incident) { return incident.LastUpdated; }, options.reverse);
    return incidentListView(std::move(*list));
}

}  // namespace quillmar::commands
