#include "commands/observation/handlers.h"

#include "backend/observations.h"
#include "commands/common.h"
#include "commands/observation/views.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

std::string notFoundForProject(const std::string& what, const std::string& name, const std::string& project) {
    return what + " " + goQuote(name) + " was not found for project " + goQuote(project) + ".";
}

// The selection the user asked for, to name it when the backend does not know it.
struct ObservationSelection {
    std::string service;
    std::string environment;
};

ObservationSelection selectionFlags(const cli::Invocation& invocation) {
    return {invocation.flagString("service"), invocation.flagString("environment")};
}

cli::CommandError observationFailure(const Error& error, const ObservationSelection& selection,
                                     const std::string& project) {
    if (error.text == "Service not found")
        return cli::NewCommandError(1, notFoundForProject("Service", selection.service, project));
    if (error.text == "Environment not found")
        return cli::NewCommandError(1, notFoundForProject("Environment", selection.environment, project));
    return backendFailure(error);
}

}  // namespace

void listObservations(cli::Invocation& invocation) {
    const ObservationStatus status = invocation.flagString("status");
    if (!validateObservationStatus(status))
        throw cli::NewCommandError(1, "--status must be one of open, ignored, or all");
    const auto selection = selectionFlags(invocation);

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {resolveOptionalProjectArgument(invocation.args), false});

    auto list = Observations(settings, project.application, selection.service, selection.environment, status);
    if (!list) throw observationFailure(list.error(), selection, project.name);
    renderObservationList(*list);
}

void showObservation(cli::Invocation& invocation) {
    auto [explicitProject, id] = splitProjectAndId(invocation.args);
    // Checked again by the endpoint; here it stops the command before any file is read.
    if (trimSpace(id).empty()) throw cli::NewCommandError(10, "observation ID must not be empty");
    const auto selection = selectionFlags(invocation);

    GlobalSettings settings = loadSettings();
    auto project = resolveProject(settings, {explicitProject, false});

    auto details = FetchObservation(settings, project.application, id, selection.service, selection.environment);
    if (!details) {
        if (details.errorText() == "Observation not found")
            throw cli::NewCommandError(1, notFoundForProject("Observation", id, project.name));
        throw observationFailure(details.error(), selection, project.name);
    }
    renderObservationDetails(*details);
}

}  // namespace quillmar::commands
