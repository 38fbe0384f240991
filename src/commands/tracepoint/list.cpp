/*
 * Runs "tracepoint list". It resolves the project, then fetches either the requested page or, with
 * --all, every page merged through fetchEveryPage. A failed fetch becomes an error that carries
 * the project, service and environment. The tracepoints are then reordered by the chosen sort key,
 * and the whole list goes to the list view.
 */
#include "backend/every_page.h"
#include "backend/tracepoints.h"
#include "commands/common.h"
#include "commands/list_order.h"
#include "commands/tracepoint/list_view.h"
#include "commands/tracepoint/tracepoint.h"

namespace quillmar::commands {

cli::ViewPtr listTracepoints(const TracepointListOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    // Each fetch uses the same service and environment filters and changes only the page number.
    auto fetchPage = [&](int64_t page) {
        return FetchTracepoints(settings, project.application,
                                {.Service = options.service, .Environment = options.environment, .Page = page});
    };
    auto list = options.all ? fetchEveryPage<TracepointList>(fetchPage, &TracepointList::Tracepoints)
                            : fetchPage(options.page);
    // The error carries the project name, service and environment, so the failure can be reported
    // with that context.
    if (!list)
        throw backendFailure(list.error(),
                             {.project = project.name, .service = options.service, .environment = options.environment});
    auto& tracepoints = list->Tracepoints;
    // An empty or unknown sort value leaves the backend's order untouched; --reverse is passed
    // along to orderBy for every key.
    if (options.sort == "created")
        orderBy(tracepoints, [](const Tracepoint& point) { return timeKey(point.CreatedAt); }, options.reverse);
    else if (options.sort == "expires")
        orderBy(tracepoints, [](const Tracepoint& point) { return timeKey(point.ActiveUntil); }, options.reverse);
    else if (options.sort == "traces")
        orderBy(tracepoints, [](const Tracepoint& point) { return point.Traces; }, options.reverse);
    return tracepointListView(std::move(*list));
}

}  // namespace quillmar::commands
