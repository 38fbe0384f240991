#include "commands/incident/handlers.h"

#include "backend/incidents.h"
#include "commands/common.h"
#include "commands/incident/views.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

// "Service not found" and "Environment not found" name what the user asked
// for; any other failure is the backend's.
cli::CommandError incidentListFailure(const Error& error, const IncidentQuery& query, const std::string& project) {
    if (error.text == "Service not found")
        return cli::NewCommandError(
            1, "Service " + goQuote(query.Service) + " was not found for project " + goQuote(project) + ".");
    if (error.text == "Environment not found")
        return cli::NewCommandError(
            1, "Environment " + goQuote(query.Environment) + " was not found for project " + goQuote(project) + ".");
    return backendFailure(error);
}

}  // namespace

void listIncidents(cli::Invocation& invocation) {
    IncidentQuery query;
    query.Status = invocation.flagString("status");
    query.Page = invocation.flagInt("page");
    query.Service = invocation.flagString("service");
    query.Environment = invocation.flagString("environment");
    if (!isIncidentStatusFilter(query.Status))
        throw cli::NewCommandError(1, "--status must be one of open, closed, or all");
    if (query.Page < 1) throw cli::NewCommandError(1, "--page must be a positive integer");

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {resolveOptionalProjectArgument(invocation.args), false});

    auto list = Incidents(settings, project.application, query);
    if (!list) throw incidentListFailure(list.error(), query, project.name);
    renderIncidentList(*list);
}

void showIncident(cli::Invocation& invocation) {
    auto [explicitProject, id] = splitProjectAndId(invocation.args);
    // Checked again by the endpoint; here it stops the command before any file is read.
    if (trimSpace(id).empty()) throw cli::NewCommandError(10, "incident ID must not be empty");

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {explicitProject, false});

    auto incident = FetchIncident(settings, project.application, id);
    if (!incident) {
        if (incident.errorText() == "Incident not found")
            throw cli::NewCommandError(
                1, "Incident " + goQuote(id) + " was not found for project " + goQuote(project.name) + ".");
        throw backendFailure(incident.error());
    }
    renderIncidentDetails(*incident);
}

}  // namespace quillmar::commands
