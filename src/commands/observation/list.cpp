/*
 * Handles `observation list` from parsed options. It resolves the project, fetches observations
 * filtered by service, environment and status, and reorders them by the --sort key when one is
 * chosen. It then hands the list to a view that renders either text or JSON.
 */
#include "backend/observations.h"
#include "commands/common.h"
#include "commands/list_order.h"
#include "commands/observation/list_view.h"
#include "commands/observation/observation.h"

namespace quillmar::commands {

cli::ViewPtr listObservations(const ObservationListOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {options.project, false});

    // The flags name the service and environment when the backend does not know them.
    const AskedFor asked{.project = project.name, .service = options.service, .environment = options.environment};
    const ObservationQuery query{
        .Service = options.service, .Environment = options.environment, .Status = options.status};
    auto list = FetchObservations(settings, project.application, query);
    if (!list) throw backendFailure(list.error(), asked);
    auto& observations = list->Observations;
    // A sort value other than the three keys keeps the order the backend returned.
    if (options.sort == "occurrences")
        orderBy(observations, [](const Observation& item) { return item.Occurrences; }, options.reverse);
    else if (options.sort == "last-seen")  // UTC texts of one fixed form
        orderBy(observations, [](const Observation& item) { return item.LastSeen; }, options.reverse);
    else if (options.sort == "origins")
        orderBy(observations, [](const Observation& item) { return item.OriginCount; }, options.reverse);
    // The fetched list is moved into the view, so it must not be used after this point.
    return observationListView(std::move(*list));
}

}  // namespace quillmar::commands
