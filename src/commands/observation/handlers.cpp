/*
 * Runs the two observation commands from a raw Invocation. Each one checks its input, loads the
 * settings, resolves the project, and fetches from the backend. It then prints either the JSON
 * document or the text view, never both. Backend errors are rethrown through backendFailure, which
 * gets the project, service and environment that were asked for.
 */
#include "commands/observation/handlers.h"
#include "commands/layers.h"

#include "backend/observations.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/observation/json_view.h"
#include "commands/observation/views.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

// The service and environment flags, to name them when the backend does not know them.
AskedFor askedFor(const cli::Invocation& invocation, const std::string& project) {
    // The flag strings are taken as given, so they are empty when the flag was not passed.
    return {.project = project,
            .service = invocation.flagString("service"),
            .environment = invocation.flagString("environment")};
}

}  // namespace

void listObservations(cli::Invocation& invocation) {
    Output& out = invocation.out;
    const ObservationStatus status = invocation.flagString("status");
    // Any value that validateObservationStatus rejects ends the command with BadInput before the
    // settings are loaded.
    if (!validateObservationStatus(status))
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "--status must be one of open, ignored, or all");

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {resolveOptionalProjectArgument(invocation.args), false});

    const AskedFor asked = askedFor(invocation, project.name);
    auto list = FetchObservations(settings, project.application, {asked.service, asked.environment, status});
    // The error carries asked, so the failure can name the project, service and environment that
    // were requested.
    if (!list) throw backendFailure(list.error(), asked);
    // The early return keeps the text view from following the JSON document.
    if (cli::jsonRequested(invocation)) {
        JsonDocument doc = cli::newJsonDocument(invocation);
        writeObservationListJson(doc, *list);
        cli::printJson(invocation, doc);
        return;
    }
    renderObservationList(out, *list);
}

void showObservation(cli::Invocation& invocation) {
    Output& out = invocation.out;
    // The positional arguments are split into an explicit project, which may be absent, and the
    // observation ID.
    auto [explicitProject, id] = splitProjectAndId(invocation.args);
    // Checked again by the endpoint; here it stops the command before any file is read.
    if (trimSpace(id).empty()) throw cli::NewCommandError(cli::ExitStatus::BackendFailed, "observation ID must not be empty");

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {explicitProject, false});

    AskedFor asked = askedFor(invocation, project.name);
    // The not-found text names the ID quoted by goQuote and the resolved project. It reaches
    // backendFailure together with the rest of asked.
    asked.missing = notFoundForProject("Observation", goQuote(id), project.name);
    auto details = FetchObservation(settings, project.application, id, asked.service, asked.environment);
    if (!details) throw backendFailure(details.error(), asked);
    if (cli::jsonRequested(invocation)) {
        JsonDocument doc = cli::newJsonDocument(invocation);
        writeObservationDetailsJson(doc, *details);
        cli::printJson(invocation, doc);
        return;
    }
    renderObservationDetails(out, *details);
}

}  // namespace quillmar::commands
