/*
 * Handlers for `incident list` and `incident show` that take an Invocation. Each one reads and
 * checks its inputs first, then loads settings, resolves the project and fetches from the backend.
 * It then writes either a JSON document or the text view. Input errors are raised before settings
 * are loaded. Backend errors are wrapped by backendFailure with the project and the filters as
 * context.
 */
#include "commands/incident/handlers.h"
#include "commands/layers.h"

#include "backend/incidents.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/incident/json_view.h"
#include "commands/incident/views.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

void listIncidents(cli::Invocation& invocation) {
    Output& out = invocation.out;
    IncidentQuery query;
    query.Status = invocation.flagString("status");
    query.Page = invocation.flagInt("page");
    query.Service = invocation.flagString("service");
    query.Environment = invocation.flagString("environment");
    // Status and page are both checked before settings are loaded. Each fails with status 1.
    if (!isIncidentStatusFilter(query.Status))
        throw cli::NewCommandError(1, "--status must be one of open, closed, or all");
    if (query.Page < 1) throw cli::NewCommandError(1, "--page must be a positive integer");

    GlobalSettings settings = loadSettings();
    // The project comes from the optional positional argument, or from the configured default when
    // it is absent.
    auto project = resolveProject(settings, {resolveOptionalProjectArgument(invocation.args), false});

    auto list = FetchIncidents(settings, project.application, query);
    if (!list)
        throw backendFailure(list.error(),
                             {.project = project.name, .service = query.Service, .environment = query.Environment});
    // --json writes the document and returns, so the text view is not rendered.
    if (cli::jsonRequested(invocation)) {
        JsonDocument doc = cli::newJsonDocument(invocation);
        writeIncidentListJson(doc, *list);
        cli::printJson(invocation, doc);
        return;
    }
    renderIncidentList(out, *list);
}

void showIncident(cli::Invocation& invocation) {
    Output& out = invocation.out;
    // The arguments are split into an optional project and the ID.
    auto [explicitProject, id] = splitProjectAndId(invocation.args);
    // Checked again by the endpoint; here it stops the command before any file is read.
    if (trimSpace(id).empty()) throw cli::NewCommandError(10, "incident ID must not be empty");

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {explicitProject, false});

    auto incident = FetchIncident(settings, project.application, id);
    if (!incident)
        throw backendFailure(incident.error(),
                             {.project = project.name, .missing = notFoundForProject("Incident", goQuote(id), project.name)});
    if (cli::jsonRequested(invocation)) {
        JsonDocument doc = cli::newJsonDocument(invocation);
        writeIncidentDetailsJson(doc, *incident);
        cli::printJson(invocation, doc);
        return;
    }
    renderIncidentDetails(out, *incident);
}

}  // namespace quillmar::commands
