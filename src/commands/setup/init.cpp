// `quillmar init`: settings, a default project, and the agent skill offer.
#include <cstdlib>

#include "backend/settings.h"
#include "commands/layers.h"
#include "commands/setup/ai_agents_notice.h"
#include "commands/setup/import_flow.h"
#include "commands/setup/project.h"
#include "commands/setup/setup.h"
#include "commands/skill/offer.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

// A non-empty flag wins over the environment. The variable's value is trimmed, while the flag is
// used as given, and an unset variable gives an empty string.
std::string readFlagOrEnv(const std::string& flagValue, const char* variable) {
    if (!flagValue.empty()) return flagValue;
    const char* value = std::getenv(variable);
    return value ? std::string(trimSpace(value)) : std::string();
}

}  // namespace

cli::ViewPtr runInit(const InitOptions& options, cli::Context& context) {
    Output& out = context.out;
    printCommandTitle(out, "Quillmar CLI Setup");
    std::string token = readFlagOrEnv(options.apiToken, "QUILLMAR_INIT_API_TOKEN");
    std::string explicitProject = readFlagOrEnv(options.project, "QUILLMAR_INIT_PROJECT");

    // A token from the flag or the environment always imports, replacing stored settings. Existing
    // settings are only confirmed. With neither, runImportFlow with no arguments reaches the
    // prompt.
    if (!token.empty()) {
        runImportFlow(out, {token}, options.endpoint, false);
    } else if (HasGlobalSettings()) {
        auto path = GlobalSettingsFile();
        successPrintf(out, "CLI token configured {}\n", terminalDim("(" + (path ? *path : std::string()) + ")"));
    } else {
        runImportFlow(out, {}, options.endpoint, false);
    }

    // configureProject fetches the settings again; its copy, not the one the import step saved,
    // decides the hint and the offer.
    ConfiguredProject project = configureProject(out, explicitProject, options.reinitialize);
    // The agent files are offered only when the beta is enabled for the chosen project.
    if (printAiAgentsActivationHint(out, project.settings, project.name))
        offerAiAgentFilesInstallation(out, project.settings, project.name);
    return nullptr;
}

}  // namespace quillmar::commands
