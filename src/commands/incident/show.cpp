/*
 * Implements the show command for one incident. It rejects a blank ID, loads the global settings,
 * resolves the project from the option, fetches the incident and wraps it in the details view.
 */
#include "backend/incidents.h"
#include "commands/common.h"
#include "commands/incident/incident.h"
#include "commands/incident/show_view.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

cli::ViewPtr showIncident(const IncidentShowOptions& options, cli::Context&) {
    // Checked again by the endpoint; here it stops the command before any file is read.
    if (trimSpace(options.id).empty())
        throw cli::NewCommandError(cli::ExitStatus::BackendFailed, "incident ID must not be empty");

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {options.project, false});
    auto incident = FetchIncident(settings, project.application, options.id);
    // A failed fetch becomes a backend failure that names the project, with a not-found text that
    // quotes the ID as typed.
    if (!incident)
        throw backendFailure(incident.error(), {.project = project.name,
                                                .missing = notFoundForProject("Incident", goQuote(options.id), project.name)});
    return incidentDetailsView(std::move(*incident));
}

}  // namespace quillmar::commands
