/*
 * Decides, before a run is profiled, whether profiling may go ahead and whether --show-details can
 * be honoured. ValidateProfilingPreconditions checks a PHP executable's CLI setup and the API key
 * against the named project, and returns an error that the caller turns into skipping profiling.
 * resolveShowDetailsAvailability returns the flag's effective value and prints why it was dropped.
 */
#include "commands/run/preconditions.h"

#include <fmt/format.h>

#include "backend/run_executables.h"
#include "commands/setup/ai_agents_notice.h"
#include "term/style.h"

namespace quillmar::commands {

Status ValidateProfilingPreconditions(Output& out, const GlobalSettings& settings, const SetupDataProvider& provider,
                                      const std::string& projectName, const std::string& executable) {
    if (!IsPhpExecutable(executable)) return success();
    // A failed setup check only prints a warning and still returns success, so the run is profiled
    // anyway.
    if (auto setup = ValidatePhpCliSetup(provider); !setup) {
        out.print(
                   "WARNING: failed to validate quillmar PHP CLI setup - {}.\n"
                   "Attempt to start profiling but changes to Quillmar PHP extension configuration might be "
                   "necessary to get a result.\n",
                   setup.errorText());
        return success();
    }
    // A key from another project is the one hard failure. The link is built from the project name,
    // so acme/shop gives .../o/acme/shop/installation.
    if (auto match = AssertApiKeyMatchesApplication(settings, projectName, provider.GetApiKey()); !match) {
        // The instructions live on the public site whatever endpoint is configured.
        return Error{match.errorText() + " You can find set-up instructions for this project, including the API key, on " +
                     kDefaultEndpointBase + "/o/" + projectName + "/installation"};
    }
    return success();
}

bool resolveShowDetailsAvailability(Output& out, const GlobalSettings& settings, bool requested, const Application& application) {
    // The request comes back unchanged when the flag was not given or the project has the feature.
    // Only a requested flag without the feature is turned off, and the notice is printed.
    if (!requested || application.HasAiAgentsFeature) return requested;
    printCommandSectionTitle(out, "Show Details");
    out.write(terminalDim("The '--show-details' flag is only available when AI Agents beta is enabled for this "
                            "project.") +
                "\n");
    printAiAgentsFeatureFlagNotice(out, settings, false, application);
    return false;
}

}  // namespace quillmar::commands
