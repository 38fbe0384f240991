// `quillmar init`: settings, a default project, and the agent skill offer.
#include <cstdio>
#include "commands/layers.h"
#include <cstdlib>

#include "backend/settings.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/setup/ai_agents_notice.h"
#include "commands/setup/import_flow.h"
#include "commands/setup/project.h"
#include "commands/skill/offer.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

std::string readFlagOrEnv(const std::string& flagValue, const char* variable) {
    if (!flagValue.empty()) return flagValue;
    const char* value = std::getenv(variable);
    return value ? std::string(trimSpace(value)) : std::string();
}

void runInit(cli::Invocation& invocation) {
    Output& out = invocation.out;
    printCommandTitle(out, "Quillmar CLI Setup");
    std::string token = readFlagOrEnv(invocation.flagString("api-token"), "QUILLMAR_INIT_API_TOKEN");
    std::string explicitProject = readFlagOrEnv(invocation.flagString("project"), "QUILLMAR_INIT_PROJECT");

    if (!token.empty()) {
        runImportFlow(out, {token}, false);
    } else if (HasGlobalSettings()) {
        auto path = GlobalSettingsFile();
        successPrintf(out, "CLI token configured {}\n", terminalDim("(" + (path ? *path : std::string()) + ")"));
    } else {
        runImportFlow(out, {}, false);
    }

    ConfiguredProject project = configureProject(out, explicitProject, invocation.flagBool("reinitialize"));
    if (printAiAgentsActivationHint(out, project.settings, project.name))
        offerAiAgentFilesInstallation(out, project.settings, project.name);
}

}  // namespace

void registerInitCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("init", "Set up the Quillmar CLI for your project");
    command->longText =
        "Set up the Quillmar CLI for your project.\n\n"
        "Makes sure that CLI settings have been imported. When none are available\n"
        "yet, it asks for a CLI token and imports the settings.";
    command->handler = runInit;
    addImportEndpointFlag(*command);
    command->addStringFlag("api-token", 0, "",
                           "CLI token to import settings with. Falls back to QUILLMAR_INIT_API_TOKEN.");
    command->addStringFlag("project", 0, "",
                           "Default Quillmar project to configure. Falls back to QUILLMAR_INIT_PROJECT.");
    command->addBoolFlag("reinitialize", 0, false,
                         "Select a new default Quillmar project\nUpdate the CLI token via: quillmar import $newToken");
    cli::addRootCommand(root, cli::HelpGroup::GettingStarted, 5, std::move(command));
}

}  // namespace quillmar::commands
