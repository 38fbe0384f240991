// `quillmar event list`: releases and markers of a time range, page by page.
#include "backend/events.h"
#include "commands/common.h"
#include "commands/event/event.h"
#include "commands/event/list_view.h"

namespace quillmar::commands {

cli::ViewPtr listEvents(const EventListOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    auto list = FetchEvents(settings, project.application,
                            {options.service, options.environment, options.minutes, options.page, options.end});
    if (!list) throw backendFailure(list.error());
    return eventListView(std::move(*list));
}

}  // namespace quillmar::commands
