#include "backend/incidents.h"
#include "commands/common.h"
#include "commands/incident/incident.h"
#include "commands/incident/list_view.h"

namespace quillmar::commands {

cli::ViewPtr listIncidents(const IncidentListOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {options.project, false});
    const IncidentQuery query{.Service = options.service, .Environment = options.environment,
                              .Status = options.status, .Page = options.page};
    auto list = FetchIncidents(settings, project.application, query);
    if (!list)
        throw backendFailure(list.error(),
                             {.project = project.name, .service = query.Service, .environment = query.Environment});
    return incidentListView(std::move(*list));
}

}  // namespace quillmar::commands
