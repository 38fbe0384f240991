#include "backend/tracepoints.h"
#include "commands/common.h"
#include "commands/tracepoint/list_view.h"
#include "commands/tracepoint/tracepoint.h"

namespace quillmar::commands {

cli::ViewPtr listTracepoints(const TracepointListOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    auto list = FetchTracepoints(settings, project.application,
                                 {.Service = options.service, .Environment = options.environment, .Page = options.page});
    if (!list)
        throw backendFailure(list.error(),
                             {.project = project.name, .service = options.service, .environment = options.environment});
    return tracepointListView(std::move(*list));
}

}  // namespace quillmar::commands
