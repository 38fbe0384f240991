// `quillmar event show`: one release or marker with its before/after comparison.
#include "backend/events.h"
#include "commands/common.h"
#include "commands/event/event.h"
#include "commands/event/show_view.h"
#include "term/quote.h"

namespace quillmar::commands {

// Checks the ID with checkEventID and fails with BadInput before any settings are read. It then
// loads settings, resolves the project and fetches the event. A failed fetch becomes a backend
// failure whose not-found text names the quoted ID and the project. The fetched record is moved
// into eventDetailsView.
cli::ViewPtr showEvent(const EventShowOptions& options, cli::Context&) {
    if (auto valid = checkEventID(options.id); !valid)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, valid.errorText());
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    auto event = FetchEventDetails(settings, project.application, options.id);
    if (!event)
        throw backendFailure(event.error(), {.project = project.name,
                                             .missing = notFoundForProject("Event", goQuote(options.id), project.name)});
    return eventDetailsView(std::move(*event));
}

}  // namespace quillmar::commands
