#include "backend/observations.h"
#include "commands/common.h"
#include "commands/observation/observation.h"
#include "commands/observation/show_view.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

cli::ViewPtr showObservation(const ObservationShowOptions& options, cli::Context&) {
    // Checked again by the endpoint; here it stops the command before any file is read.
    if (trimSpace(options.id).empty())
        throw cli::NewCommandError(cli::ExitStatus::BackendFailed, "observation ID must not be empty");

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {options.project, false});

    // The flags name the service and environment when the backend does not know them.
    const AskedFor asked{.project = project.name,
                         .service = options.service,
                         .environment = options.environment,
                         .missing = notFoundForProject("Observation", goQuote(options.id), project.name)};
    auto details = FetchObservation(settings, project.application, options.id, options.service, options.environment);
    if (!details) throw backendFailure(details.error(), asked);
    return observationDetailsView(std::move(*details));
}

}  // namespace quillmar::commands
